/*
 * Takes one lens through its life on the screen, with state_ deciding what an event does. Press
 * acquires the screen surface and asks for a snapshot; the answer runs SnapshotArrived, which
 * draws the first frame, Move draws further ones, and Release leads to KeepOrRestore.
 * FrozenScreen_, ScreenDC and views_ are usable together only from the snapshot's arrival until
 * RestoreScreen, so drawing has to happen in between. The event methods do their desktop work
 * inside Guarded, which turns an exception into Abandon.
 */
#include "LensStateMachine.h"

#include "LensGeometry.h"

#include "imaging/DrawingObjects.h"

#include <stdexcept>

namespace lupix::lens {

LensStateMachine::LensStateMachine(const LensSettings& settings, components::TTimer& holdTimer)
    : settings_(settings)
    , holdTimer_(holdTimer)
{
}

// Calls can nest: an answer that comes inside RequestSnapshot runs SnapshotArrived within Press's
// step. Abandon then runs twice on an error, and the second run finds ScreenDC null and views_
// empty, so nothing is painted or given back again.
template <typename Step> void LensStateMachine::Guarded(Step step)
{
    try {
        step();
    } catch (...) {
        Abandon();
        throw;
    }
}

void LensStateMachine::Press(LensTrigger trigger)
{
    if (desktop_ == nullptr || state_ == LensState::WaitingForSnapshot)
        return;
    Guarded([this, trigger] {
        // A press during a drag, whose release went astray, starts afresh.
        if (Following())
            LetGo();
        if (HoldsSnapshot())
            RestoreScreen();
        if (desktop_->PermaWindowVisible())
            desktop_->HidePermaWindow();
        // Set before the request goes out, because the answer may come inside RequestSnapshot and
        // is taken only in this state.
        state_ = LensState::WaitingForSnapshot;
        trigger_ = trigger;
        releasedWhileWaiting_ = false;
        ScreenDC = &desktop_->AcquireScreenSurface();
        scale_ = desktop_->Scale();
        views_.clear();
        for (const ExtraView& view : desktop_->ExtraViews())
            views_.push_back({ view, LensRenderer {}, raster::Bitmap {} });
        // The state alone can't tell two waits apart: if request 1 is given up by Close and a new
        // press makes request 2, a late answer to 1 also finds WaitingForSnapshot, and only 1 != 2
        // keeps it out.
        const std::uint64_t request = ++request_;
        desktop_->RequestSnapshot([this, request](SnapshotAnswer answer) {
            if (request == request_ && state_ == LensState::WaitingForSnapshot)
                SnapshotArrived(std::move(answer));
        });
    });
}

void LensStateMachine::SnapshotArrived(SnapshotAnswer answer)
{
    // No snapshot has been stored yet, so Abandon paints nothing here and just gives the surface
    // back.
    if (!answer.Succeeded()) {
        Abandon();
        throw std::runtime_error("The screen could not be captured: " + answer.failure + ".");
    }
    Guarded([this, &answer] {
        // Checked before the loop below, which indexes answer.views by the positions of views_.
        if (answer.views.size() != views_.size())
            throw std::logic_error("the desktop's snapshot has no copy for each of its views");
        FrozenScreen_ = std::move(answer.snapshot);
        state_ = trigger_ == LensTrigger::Button ? LensState::FollowingDrag : LensState::FollowingShortcut;
        desktop_->GrabPointer();
        renderer_.Reset();
        // Start-up has probed for the transfer before any press reaches the lens.
        renderer_.SetTransfer(imaging::FoundTransfer());
        for (std::size_t index = 0; index < views_.size(); ++index) {
            views_[index].FrozenScreen = std::move(answer.views[index]);
            views_[index].renderer.Reset();
            views_[index].renderer.SetTransfer(imaging::FoundTransfer());
        }
        const raster::Point pointer = desktop_->PointerPosition();
        desktop_->SetMainWindowFaint(true);
        desktop_->SetPointerHidden(true);
        DrawFrame(pointer);
        // A click shorter than the wait is a press and a release, as where the snapshot comes
        // at once.
        if (releasedWhileWaiting_)
            KeepOrRestore();
    });
}

void LensStateMachine::Move()
{
    // While waiting there is no snapshot to draw from, and in None or HeldInPermaWindow ScreenDC
    // is null as well.
    if (!HoldsSnapshot())
        return;
    Guarded(
        [this] { DrawFrame(state_ == LensState::HeldOnScreen ? renderer_.LastPoint() : desktop_->PointerPosition()); });
}

void LensStateMachine::DrawFrame(raster::Point centre)
{
    // Must follow the change of state_: a lens that has just become HeldOnScreen is drawn as not
    // following, which is what drops its spotlight.
    renderer_.SetFollowing(Following());
    desktop_->Present(renderer_.DrawLens(DeviceSized(), FrozenScreen_, centre, *ScreenDC));
    for (std::size_t index = 0; index < views_.size(); ++index) {
        View& view = views_[index];
        view.renderer.SetFollowing(Following());
        // The centre is in the main screen's coordinates; each view converts it by its own ratio
        // and sizes the lens by its own scale.
        desktop_->PresentView(index,
            view.renderer.DrawLens(DeviceSettings(settings_, view.view.scale), view.FrozenScreen,
                view.view.ratio.Of(centre), *view.view.surface));
    }
}

void LensStateMachine::RestoreViews()
{
    for (std::size_t index = 0; index < views_.size(); ++index) {
        View& view = views_[index];
        view.renderer.RestoreScreen(view.FrozenScreen, *view.view.surface);
        desktop_->PresentView(index, view.renderer.Shape());
    }
}

void LensStateMachine::Release(LensTrigger trigger)
{
    if (state_ == LensState::WaitingForSnapshot && trigger == trigger_)
        releasedWhileWaiting_ = true;
    const LensState following
        = trigger == LensTrigger::Button ? LensState::FollowingDrag : LensState::FollowingShortcut;
    // A button release during the shortcut's lens compares FollowingDrag with FollowingShortcut
    // and so does nothing.
    if (state_ == following)
        Guarded([this] { KeepOrRestore(); });
}

void LensStateMachine::KeepOrRestore()
{
    LetGo();
    if (!settings_.PermaMode) {
        RestoreScreen();
    } else if (renderer_.HasTransfer()) {
        // Painted before RestoreScreen, which empties FrozenScreen_ and releases the renderer's
        // scratch.
        ShowPermaLens();
        RestoreScreen();
        // Set last, since RestoreScreen leaves state_ at None.
        state_ = LensState::HeldInPermaWindow;
    } else {
        state_ = LensState::HeldOnScreen;
        holdTimer_.SetEnabled(true);
        // A kept lens has no spotlight: the dimming goes now, not at the first tick.
        DrawFrame(renderer_.LastPoint());
    }
}

void LensStateMachine::End()
{
    if (desktop_ == nullptr || !Following())
        return;
    Guarded([this] {
        LetGo();
        RestoreScreen();
    });
}

void LensStateMachine::LetGo()
{
    desktop_->ReleasePointer();
    desktop_->SetMainWindowFaint(false);
    desktop_->SetPointerHidden(false);
}

void LensStateMachine::RestoreScreen()
{
    renderer_.RestoreScreen(FrozenScreen_, *ScreenDC);
    desktop_->Present(renderer_.Shape());
    // The views go back before GiveBackScreenSurface clears views_, which holds their surfaces and
    // snapshot copies.
    RestoreViews();
    FrozenScreen_ = raster::Bitmap {};
    renderer_.ReleaseScratch();
    GiveBackScreenSurface();
}

void LensStateMachine::GiveBackScreenSurface()
{
    // The members are cleared before the desktop is called: should ReleaseScreenSurface throw,
    // Abandon sees a null ScreenDC and doesn't release the surface a second time.
    state_ = LensState::None;
    ScreenDC = nullptr;
    views_.clear();
    desktop_->ReleaseScreenSurface();
}

void LensStateMachine::ShowPermaLens()
{
    const LensSettings device = DeviceSized();
    const raster::Rect place = LensSquare(renderer_.LastPoint(), device.LensSize);
    desktop_->ShowPermaWindow(place, renderer_.PaintPermaSurface(device, FrozenScreen_), FrozenScreen_);
}

void LensStateMachine::PermaModeChanged()
{
    holdTimer_.SetEnabled(false);
    if (desktop_ == nullptr)
        return;
    Guarded([this] {
        if (desktop_->PermaWindowVisible())
            desktop_->HidePermaWindow();
        // Only the state is left to change, as the surface and the snapshot were given back when
        // the perma window was shown.
        if (state_ == LensState::HeldInPermaWindow)
            state_ = LensState::None;
        // Switched off, PermaMode keeps nothing: a lens held on the screen goes.
        if (!settings_.PermaMode && state_ == LensState::HeldOnScreen)
            RestoreScreen();
    });
}

void LensStateMachine::Close()
{
    holdTimer_.SetEnabled(false);
    if (desktop_ == nullptr)
        return;
    Guarded([this] {
        if (Following())
            LetGo();
        // A wait has drawn nothing, so its surface is returned unpainted. A lens in the perma
        // window holds neither surface nor snapshot and needs no step.
        if (HoldsSnapshot())
            RestoreScreen();
        else if (state_ == LensState::WaitingForSnapshot)
            GiveBackScreenSurface();
    });
}

// Needs desktop_ to be set, which the callers ensure.
void LensStateMachine::Abandon() noexcept
{
    // Each step on its own: one that fails must not keep the others from running.
    auto attempt = [](auto step) {
        try {
            step();
        } catch (...) {
        }
    };
    attempt([this] { holdTimer_.SetEnabled(false); });
    attempt([this] { desktop_->ReleasePointer(); });
    attempt([this] { desktop_->SetMainWindowFaint(false); });
    attempt([this] { desktop_->SetPointerHidden(false); });
    if (ScreenDC != nullptr) {
        // A width of 0 means that no snapshot has arrived, so there is nothing to put back.
        if (FrozenScreen_.Width() > 0)
            attempt([this] { renderer_.RestoreScreen(FrozenScreen_, *ScreenDC); });
        for (View& view : views_)
            if (view.FrozenScreen.Width() > 0)
                attempt([&view] { view.renderer.RestoreScreen(view.FrozenScreen, *view.view.surface); });
        // Comes after the restores, which still draw on the surface.
        attempt([this] { desktop_->ReleaseScreenSurface(); });
        ScreenDC = nullptr;
    }
    views_.clear();
    FrozenScreen_ = raster::Bitmap {};
    renderer_.ReleaseScratch();
    renderer_.Reset();
    state_ = LensState::None;
}

} // namespace lupix::lens
