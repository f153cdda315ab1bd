// The main window's mouse, timer and PermaMode handlers: what the window itself decides before
// the drag takes over.
#include "KORAzoomform.h"

namespace lupix::lens {

void TKORAzoomform::FormMouseDown(MouseButton button, ShiftState shift)
{
    switch (lens_.State()) {
    case LensState::FollowingShortcut:
    case LensState::WaitingForSnapshot:
        // A left click ends the shortcut's lens as a release would, also one whose snapshot is
        // still awaited; its own release then finds no drag to end. Nothing else starts.
        if (button == MouseButton::Left)
            lens_.Release(LensTrigger::Shortcut);
        return;
    default:
        StartLens(shift, LensTrigger::Button);
    }
}

void TKORAzoomform::StartLens(ShiftState shift, LensTrigger trigger)
{
    // Every press stops the timer that repaints a kept lens, also one that starts nothing.
    Timer1.SetEnabled(false);
    if (!PressStartsDrag(shift))
        return;
    if (Edit1.visible)
        ChangeSize1->Click();
    lens_.Press(trigger);
}

bool TKORAzoomform::PressStartsDrag(ShiftState shift) const
{
    // A size field that is no number blocks the drag.
    return shift.left && lens_.GetDesktop() != nullptr && Edit1.fontColor != components::clRed;
}

void TKORAzoomform::FormMouseMove(ShiftState shift)
{
    // The shortcut's lens follows the pointer with no button held.
    if (shift.left || HotkeyLensUp())
        lens_.Move();
}

void TKORAzoomform::FormMouseUp(MouseButton button, ShiftState)
{
    if (button == MouseButton::Left)
        lens_.Release(LensTrigger::Button);
}

void TKORAzoomform::Timer1Timer() { FormMouseMove(ssLeft); }

void TKORAzoomform::PermaMode1Click(components::TMenuItem&)
{
    Toggle(settings_, LensFlag::PermaMode);
    lens_.PermaModeChanged();
}

void TKORAzoomform::FormClose() { lens_.Close(); }

} // namespace lupix::lens
