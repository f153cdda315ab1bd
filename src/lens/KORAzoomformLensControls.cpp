// What the main window does while the lens is up besides following the pointer: the wheel's and
// the keyboard's controls, and the lens the global shortcut shows.
#include "KORAzoomform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lupix::lens {

namespace {

// One notch of the wheel: about a tenth of the size, and never nothing.
int SizeStep(int size) { return std::max(1, static_cast<int>(std::lround(size * 0.1))); }

} // namespace

void TKORAzoomform::LensControlUsed(LensControl control)
{
    if (!lens_.Following())
        return;
    switch (control) {
    case LensControl::ZoomIn:
        settings_.Zoom = ZoomSteppedBy(settings_.Zoom, 1);
        break;
    case LensControl::ZoomOut:
        settings_.Zoom = ZoomSteppedBy(settings_.Zoom, -1);
        break;
    case LensControl::Grow:
    case LensControl::Shrink: {
        const int size = settings_.LensSize;
        const int step = SizeStep(size);
        SetSizeThroughField(
            std::clamp(control == LensControl::Grow ? size + step : size - step, kSmallestLensSize, kLargestLensSize));
        break;
    }
    case LensControl::Smooth:
    case LensControl::Grid:
    case LensControl::Frame:
    case LensControl::Invert:
    case LensControl::Spotlight:
        for (const FlagOption& option : kFlagOptions)
            if (option.control == control)
                Toggle(settings_, option.flag);
        break;
    case LensControl::Preset1:
        Label2.Click();
        break;
    case LensControl::Preset2:
        Label3.Click();
        break;
    case LensControl::Preset3:
        Label4.Click();
        break;
    case LensControl::End:
        lens_.End();
        return;
    }
    ShowSettings();
    // The change shows now, not at the next move of the pointer.
    lens_.Move();
}

void TKORAzoomform::SetSizeThroughField(int size)
{
    const std::string text = std::to_string(size);
    if (text != Edit1.Text())
        Edit1.SetText(text);
    else
        // The field showed this size already while the lens had another (a preset's, say).
        Edit1Change(Edit1);
}

void TKORAzoomform::HotkeyPressed()
{
    switch (lens_.State()) {
    case LensState::FollowingShortcut:
    case LensState::WaitingForSnapshot:
        // Ends the shortcut's lens; a drag's, or the snapshot a press awaits, belongs to the
        // button.
        lens_.Release(LensTrigger::Shortcut);
        return;
    case LensState::FollowingDrag:
        return;
    default:
        // The shortcut stands for a press: what stops a press stops it too.
        StartLens(ssLeft, LensTrigger::Shortcut);
    }
}

} // namespace lupix::lens
