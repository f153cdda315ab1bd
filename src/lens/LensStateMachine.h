#pragma once

#include "Desktop.h"
#include "DeviceScale.h"
#include "LensRenderer.h"
#include "LensSettings.h"
#include "LensState.h"
#include "components/Components.h"

#include <cstdint>
#include <vector>

namespace lupix::lens {

// One lens over the screen at a time, from the press (or the shortcut) that asks for a
// snapshot to the restore that gives the screen back: the wait for the snapshot, the frames
// that follow the pointer, the release, a lens kept by PermaMode (in the perma window, or on
// the screen repainted by the hold timer when there is no parallelogram transfer), and the way
// out when a step fails. Every event is taken in every state; State() says which it is in.
//
// The machine holds the screen surface from the press to the restore, and the snapshot from
// its arrival to the restore. Any error while it draws ends the lens cleanly before the error
// goes on to be reported: the pointer is let go and shown, the main window is opaque again,
// the screen is put back from the snapshot, and the snapshot and the screen surface are given
// back. The desktop's extra views are held, drawn and put back with the screen surface, each at
// its own scale from its own copy of the snapshot.
class LensStateMachine {
public:
    // `settings` are read at every frame; `holdTimer` is the main window's timer that repaints a
    // lens held on the screen.
    LensStateMachine(const LensSettings& settings, components::TTimer& holdTimer);
    LensStateMachine(const LensStateMachine&) = delete;
    LensStateMachine& operator=(const LensStateMachine&) = delete;

    void SetDesktop(Desktop* desktop) { desktop_ = desktop; }
    Desktop* GetDesktop() const { return desktop_; }

    LensState State() const { return state_; }
    // The lens follows the pointer: a drag, or the shortcut's lens.
    bool Following() const { return state_ == LensState::FollowingDrag || state_ == LensState::FollowingShortcut; }
    bool HoldsSnapshot() const
    {
        return state_ != LensState::None && state_ != LensState::WaitingForSnapshot
            && state_ != LensState::HeldInPermaWindow;
    }

    // A left press, or the shortcut, that is to bring a lens up: a lens held on the screen is
    // erased and the perma window hidden, and the snapshot is asked for. The lens follows the
    // pointer from the snapshot's arrival, with its first frame at the pointer. A lens that
    // follows the pointer is ended first; while a snapshot is awaited, nothing.
    void Press(LensTrigger trigger);
    // The end of what brought the lens up: for a drag the left button released, for the
    // shortcut's lens the shortcut again or a left click. The lens goes, or stays as PermaMode
    // says. An end that comes while the snapshot is awaited ends the lens as soon as it has
    // shown its first frame; one that is not its trigger's does nothing.
    void Release(LensTrigger trigger);
    // A mouse move, or a tick of the hold timer: one frame at the pointer while the lens
    // follows it, at the last centre while the lens is held on the screen.
    void Move();
    // Ends a lens that follows the pointer at once, as if it had never been shown: the screen
    // comes back and no PermaMode keeps anything.
    void End();
    // PermaMode was switched on or off: a kept lens goes (switching off also restores a lens
    // held on the screen).
    void PermaModeChanged();
    // The program ends: a lens still on the screen is taken off first.
    void Close();

    const raster::Bitmap& FrozenScreen() const { return FrozenScreen_; }
    raster::Point LastPoint() const { return renderer_.LastPoint(); }

private:
    void SnapshotArrived(SnapshotAnswer answer);
    // The settings as the renderer draws them: the lens size in the screen's device pixels.
    LensSettings DeviceSized() const { return DeviceSettings(settings_, scale_); }
    void DrawFrame(raster::Point centre);
    // Puts every view back from its copy of the snapshot, and shows that.
    void RestoreViews();
    // After the release of a lens that followed the pointer.
    void KeepOrRestore();
    void ShowPermaLens();
    // Lets go of the pointer and the main window's look after a lens that followed it.
    void LetGo();
    // Erases the lens from the screen and gives back the snapshot and the screen surface.
    void RestoreScreen();
    // Gives the screen surface back and leaves no lens: the end of every restore, and of a wait
    // that ends with nothing shown.
    void GiveBackScreenSurface();
    // Ends the lens after an error; never throws.
    void Abandon() noexcept;
    template <typename Step> void Guarded(Step step);

    const LensSettings& settings_;
    components::TTimer& holdTimer_;
    Desktop* desktop_ = nullptr;
    LensRenderer renderer_;
    raster::Bitmap FrozenScreen_;
    raster::Surface* ScreenDC = nullptr;
    LensState state_ = LensState::None;
    // The desktop's scale at the press, kept for the lens until it goes.
    DeviceScale scale_;
    // The desktop's extra views, from the press to the restore, each with its lens and its
    // copy of the snapshot.
    struct View {
        ExtraView view;
        LensRenderer renderer;
        raster::Bitmap FrozenScreen;
    };
    std::vector<View> views_;
    // While waiting: what asked for the snapshot, and whether the button went up meanwhile.
    LensTrigger trigger_ = LensTrigger::Button;
    bool releasedWhileWaiting_ = false;
    // Counts the requests for a snapshot: an answer to one that is no longer awaited is left.
    std::uint64_t request_ = 0;
};

} // namespace lupix::lens
