/*
 * Freezes the screen at a press, draws lens frames over that snapshot and puts it back when the
 * lens goes. A non-null ScreenDC means a snapshot is held, while dragging_ covers only press to
 * release, so a lens kept on the screen has the first without the second. Press, Move and the ways
 * to end a lens run their drawing inside Guarded, which takes the lens down on an exception.
 */
#include "LensDrag.h"

#include "LensGeometry.h"

#include "imaging/DrawingObjects.h"

namespace lupix {

LensDrag::LensDrag(const LensSettings& settings, TTimer& holdTimer)
    : settings_(settings)
    , holdTimer_(holdTimer)
{
}

// Runs one step of the drag; if it throws, Abandon resets the state first and the same exception
// then reaches the caller.
template <typename Step> void LensDrag::Guarded(Step step)
{
    try {
        step();
    } catch (...) {
        Abandon();
        throw;
    }
}

void LensDrag::Press()
{
    if (desktop_ == nullptr)
        return;
    Guarded([this] {
        // The old lens and the perma window must be gone before CaptureScreen, or they would be
        // frozen into the new snapshot.
        if (HoldsSnapshot())
            RestoreScreen();
        if (desktop_->PermaWindowVisible())
            desktop_->HidePermaWindow();
        ScreenDC = &desktop_->GetScreenDC();
        FrozenScreen_ = desktop_->CaptureScreen();
        desktop_->SetCapture();
        dragging_ = true;
        renderer_.Reset();
        // Start-up has probed for the transfer before any press reaches the lens.
        renderer_.SetTransfer(FoundTransfer());
        const gdi::Point pointer = desktop_->GetCursorPos();
        desktop_->SetAlphaBlend(true);
        desktop_->SetCursorHidden(true);
        DrawFrame(pointer);
    });
}

void LensDrag::Move()
{
    if (!HoldsSnapshot())
        return;
    Guarded([this] { DrawFrame(holdTimer_.Enabled() ? renderer_.LastPoint() : desktop_->GetCursorPos()); });
}

void LensDrag::DrawFrame(gdi::Point centre)
{
    // Follows dragging_, so a frame drawn after LetGo counts as one of a lens no longer held.
    renderer_.SetLensHeld(dragging_);
    desktop_->Present(renderer_.DrawLens(settings_, FrozenScreen_, centre, *ScreenDC));
}

void LensDrag::Release()
{
    if (desktop_ == nullptr)
        return;
    Guarded([this] {
        LetGo();
        if (settings_.PermaMode && HoldsSnapshot()) {
            if (PlgBltAvailable)
                ShowPermaLens();
            else {
                holdTimer_.SetEnabled(true);
                // A kept lens has no spotlight: the dimming goes now, not at the first tick.
                DrawFrame(renderer_.LastPoint());
            }
        }
        // An enabled timer means the lens stays on the screen and still needs the snapshot. After
        // ShowPermaLens the timer is off, so the snapshot goes here, once the perma surface has
        // been painted from it.
        if (!holdTimer_.Enabled())
            RestoreScreen();
    });
}

void LensDrag::Cancel()
{
    // Without a drag nothing happens, so a lens already kept stays.
    if (desktop_ == nullptr || !dragging_)
        return;
    Guarded([this] {
        LetGo();
        RestoreScreen();
    });
}

void LensDrag::LetGo()
{
    desktop_->ReleaseCapture();
    desktop_->SetAlphaBlend(false);
    desktop_->SetCursorHidden(false);
    dragging_ = false;
}

void LensDrag::RestoreScreen()
{
    if (!HoldsSnapshot())
        return;
    // The snapshot and the surface are both needed for this repaint, so they are given up only
    // afterwards. Clearing ScreenDC last makes a second call return early.
    renderer_.RestoreScreen(FrozenScreen_, *ScreenDC);
    desktop_->Present(renderer_.Shape());
    FrozenScreen_ = gdi::Bitmap {};
    renderer_.ReleaseScratch();
    desktop_->ReleaseScreenDC();
    ScreenDC = nullptr;
}

void LensDrag::ShowPermaLens()
{
    const gdi::Rect place = LensSquare(renderer_.LastPoint(), settings_.LensSize);
    desktop_->ShowPermaWindow(place, renderer_.PaintPermaSurface(settings_, FrozenScreen_));
}

void LensDrag::PermaModeChanged()
{
    // Stopped even without a desktop, so no further tick asks for a frame of the kept lens.
    holdTimer_.SetEnabled(false);
    if (desktop_ == nullptr)
        return;
    Guarded([this] {
        if (desktop_->PermaWindowVisible())
            desktop_->HidePermaWindow();
        if (!settings_.PermaMode) {
            // As a release would: outside a drag it only erases a lens held on the screen.
            LetGo();
            RestoreScreen();
        }
    });
}

void LensDrag::Close()
{
    holdTimer_.SetEnabled(false);
    if (desktop_ == nullptr)
        return;
    Guarded([this] {
        if (dragging_) {
            desktop_->ReleaseCapture();
            desktop_->SetCursorHidden(false);
            dragging_ = false;
        }
        RestoreScreen();
    });
}

void LensDrag::Abandon() noexcept
{
    // Each step on its own: one that fails must not keep the others from running.
    auto attempt = [](auto step) {
        try {
            step();
        } catch (...) {
        }
    };
    attempt([this] { holdTimer_.SetEnabled(false); });
    attempt([this] { desktop_->ReleaseCapture(); });
    attempt([this] { desktop_->SetAlphaBlend(false); });
    attempt([this] { desktop_->SetCursorHidden(false); });
    dragging_ = false;
    // dragging_ is already false here; clearing ScreenDC as well lets the next press start afresh,
    // even when putting the screen back failed.
    if (HoldsSnapshot()) {
        attempt([this] { renderer_.RestoreScreen(FrozenScreen_, *ScreenDC); });
        FrozenScreen_ = gdi::Bitmap {};
        renderer_.ReleaseScratch();
        renderer_.Reset();
        attempt([this] { desktop_->ReleaseScreenDC(); });
        ScreenDC = nullptr;
    }
}

} // namespace lupix
