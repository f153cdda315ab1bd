#pragma once

#include "Desktop.h"
#include "LensRenderer.h"
#include "LensSettings.h"
#include "components/Components.h"

namespace lupix {

// One lens over the screen, from the press that freezes the screen to the restore that gives it
// back: the frames that follow the pointer, the release, a lens kept by PermaMode (in the perma
// window, or on the screen repainted by the hold timer when there is no parallelogram
// transfer), and the way out when a frame fails.
//
// The drag owns the snapshot and the screen surface exactly from the press to the restore. Any
// error while it draws ends it cleanly before the error goes on to be reported: the pointer is
// let go and shown, the main window is opaque again, the screen is put back from the snapshot,
// and the snapshot and the screen surface are given back.
class LensDrag {
public:
    // `settings` are read at every frame; `holdTimer` is the main window's timer that repaints a
    // lens kept on the screen.
    LensDrag(const LensSettings& settings, TTimer& holdTimer);
    LensDrag(const LensDrag&) = delete;
    LensDrag& operator=(const LensDrag&) = delete;

    void SetDesktop(Desktop* desktop) { desktop_ = desktop; }
    Desktop* GetDesktop() const { return desktop_; }

    // A left press: a lens still held is erased and the perma window hidden, the screen is
    // frozen and the first frame drawn at the pointer.
    void Press();
    // A mouse move with the left button, or a tick of the hold timer: one frame at the pointer,
    // or at the last centre while the timer holds the lens.
    void Move();
    // The left button released: the lens goes, or stays as PermaMode says.
    void Release();
    // Ends the drag at once, as if the lens had never been shown: the screen comes back and no
    // PermaMode keeps anything.
    void Cancel();
    // Erases the lens from the screen and gives back the snapshot and the screen surface;
    // nothing when none is held.
    void RestoreScreen();
    // PermaMode was switched on or off: a kept lens goes (switching off also restores a lens
    // held on the screen).
    void PermaModeChanged();
    // The program ends: a lens still on the screen is taken off first.
    void Close();

    bool HoldsSnapshot() const { return ScreenDC != nullptr; }
    // Between a press and its release: mouse moves over the main window reach Move.
    bool Dragging() const { return dragging_; }
    const gdi::Bitmap& FrozenScreen() const { return FrozenScreen_; }
    gdi::Point LastPoint() const { return renderer_.LastPoint(); }

private:
    void DrawFrame(gdi::Point centre);
    void ShowPermaLens();
    // Lets go of the pointer and the main window's look after a drag.
    void LetGo();
    // Ends the drag after an error; never throws.
    void Abandon() noexcept;
    template <typename Step> void Guarded(Step step);

    const LensSettings& settings_;
    TTimer& holdTimer_;
    Desktop* desktop_ = nullptr;
    LensRenderer renderer_;
    gdi::Bitmap FrozenScreen_;
    gdi::Surface* ScreenDC = nullptr;
    bool dragging_ = false;
};

} // namespace lupix
