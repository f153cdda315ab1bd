#pragma once

#include "MainWindow.h"
#include "OverlayScreen.h"
#include "TestFaults.h"
#include "capture/SnapshotPolicy.h"
#include "desktop/QtScheduler.h"
#include "lens/Desktop.h"
#include "widgets/InputStandIn.h"
#include "x11/PermaWindow.h"
#include "x11/RootCapture.h"
#include "x11/ScreenSurface.h"

#include <memory>
#include <optional>
#include <vector>

namespace lupix::app {

// The drag's desktop on X11: every monitor as the screen surface, the main window for the
// pointer grab and the see-through look, and the perma window. Screen coordinates put (0, 0)
// at the top-left corner of the box around all monitors, which is the X screen's corner on
// every usual layout.
//
// In a Wayland session the X screen holds only X windows, so the snapshot is asked of the
// compositor instead and comes later, and the lens window and the perma window show the
// snapshot's pixels wherever an X shape would have let the screen show through, since such
// compositors ignore shapes. How the snapshot is had is the capture policy's; this only hides
// Lupix's windows first and puts the frozen screen on the screen surface.
class X11Desktop : public lens::Desktop {
public:
    // `compositorWays` take the snapshots in a Wayland session, in their order; without any
    // the X screen is read. `overlay`, where the compositor offers one, shows the lens at the
    // outputs' device pixels instead of the lens window.
    X11Desktop(x11::XDisplay* display, MainWindow& main, x11::PermaWindow& perma,
        std::vector<capture::SnapshotPolicy::Way> compositorWays = {},
        std::unique_ptr<wayland::LensOverlay> overlay = nullptr);

    raster::Surface& AcquireScreenSurface() override;
    void ReleaseScreenSurface() override;
    void Present(const raster::Region& shape) override;
    void RequestSnapshot(lens::SnapshotDone done) override;
    lens::DeviceScale Scale() const override;
    std::vector<lens::ExtraView> ExtraViews() override;
    void PresentView(std::size_t view, const raster::Region& shape) override;
    raster::Point PointerPosition() override;
    void GrabPointer() override;
    void ReleasePointer() override;
    void SetMainWindowFaint(bool on) override;
    void SetPointerHidden(bool hidden) override;
    void ShowPermaWindow(
        const raster::Rect& place, const raster::Bitmap& picture, const raster::Bitmap& FrozenScreen) override;
    void HidePermaWindow() override;
    bool PermaWindowVisible() const override;

    // In a Wayland session: how many of the X screen's pixels a session unit spans at a point
    // of the root window, as the compositor tells. Without it the lens stays in the X screen's
    // pixels there.
    std::function<lens::DeviceScale(raster::Point onRoot)> sessionScale;

private:
    void SnapshotTaken(capture::SnapshotPolicy::Result result, const lens::SnapshotDone& done);
    // The monitors and the box around them, as they are now.
    void ReadLayout();

    x11::XDisplay* display_;
    MainWindow& main_;
    // Takes the pointer and the keyboard when the main window cannot (the shortcut's lens with
    // the main window minimised), and the window that has them during the lens.
    widgets::InputStandIn inputStandIn_ { main_ };
    QWidget* captured_ = nullptr;
    x11::PermaWindow& perma_;
    const bool fromCompositor_;
    x11::ScreenSurface screen_;
    OverlayScreen overlay_;
    // Whether the lens of this press is drawn for the overlay.
    bool onOverlay_ = false;
    std::vector<raster::Rect> monitors_;
    // The box around all monitors, in root coordinates.
    raster::Rect area_ {};
    x11::RootCapture rootCapture_ { screen_ };
    desktop::QtScheduler scheduler_;
    capture::SnapshotPolicy snapshots_;
    // Whether a snapshot's answer comes from inside the request for it.
    bool requesting_ = false;
    TestFaults testFaults_;
};

} // namespace lupix::app
