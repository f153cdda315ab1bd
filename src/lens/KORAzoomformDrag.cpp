// The main window's mouse, timer and PermaMode handlers: what the window itself decides before
// the drag takes over.
#include "KORAzoomform.h"

namespace lupix {

void TKORAzoomform::FormMouseDown(MouseButton button, ShiftState shift)
{
    releaseEndsNothing_ = false;
    if (HotkeyLensUp()) {
        // A left click ends the shortcut's lens as a release would; nothing else starts.
        if (button == MouseButton::Left) {
            hotkeyLens_ = false;
            releaseEndsNothing_ = true;
            drag_.Release();
        }
        return;
    }
    hotkeyLens_ = false;
    StartLens(shift);
}

void TKORAzoomform::StartLens(ShiftState shift)
{
    // Every press stops the timer that repaints a kept lens, also one that starts nothing.
    Timer1.SetEnabled(false);
    if (!PressStartsDrag(shift))
        return;
    if (Edit1.visible)
        ChangeSize1->Click();
    drag_.Press();
}

bool TKORAzoomform::PressStartsDrag(ShiftState shift) const
{
    // A size field that is no number blocks the drag.
    return shift.left && drag_.GetDesktop() != nullptr && Edit1.fontColor != clRed;
}

void TKORAzoomform::FormMouseMove(ShiftState shift)
{
    // The shortcut's lens follows the pointer with no button held.
    if (shift.left || HotkeyLensUp())
        drag_.Move();
}

void TKORAzoomform::FormMouseUp(MouseButton button, ShiftState)
{
    if (button != MouseButton::Left)
        return;
    if (releaseEndsNothing_) {
        releaseEndsNothing_ = false;
        return;
    }
    if (!HotkeyLensUp())
        drag_.Release();
}

void TKORAzoomform::Timer1Timer() { FormMouseMove(ssLeft); }

void TKORAzoomform::PermaMode1Click(TMenuItem& sender)
{
    settings_.PermaMode = sender.Checked();
    drag_.PermaModeChanged();
}

void TKORAzoomform::FormClose() { drag_.Close(); }

} // namespace lupix
