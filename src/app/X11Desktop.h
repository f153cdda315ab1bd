#pragma once

#include "MainWindow.h"
#include "TestFaults.h"
#include "lens/Desktop.h"
#include "wayland/Capture.h"
#include "widgets/InputStandIn.h"
#include "x11/PermaWindow.h"
#include "x11/ScreenSurface.h"

#include <QImage>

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
// compositors ignore shapes.
class X11Desktop : public lens::Desktop {
public:
    // `compositor` takes the snapshots in a Wayland session; without one the X screen is read.
    X11Desktop(x11::XDisplay* display, MainWindow& main, x11::PermaWindow& perma,
        wayland::ScreenCapture* compositor = nullptr);

    raster::Surface& GetScreenDC() override;
    void ReleaseScreenDC() override;
    void Present(const raster::Region& shape) override;
    void RequestSnapshot(lens::SnapshotDone done) override;
    raster::Point GetCursorPos() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetAlphaBlend(bool on) override;
    void SetCursorHidden(bool hidden) override;
    void ShowPermaWindow(const raster::Rect& place, const raster::Bitmap& picture) override;
    void HidePermaWindow() override;
    bool PermaWindowVisible() const override;

private:
    // A copy of the X screen, read at once.
    raster::Bitmap CaptureXScreen();
    // Asks the compositor for its picture of the screen; the answer comes from the event loop.
    void AskCompositor();
    void CompositorAnswered(wayland::CaptureResult result);
    // The compositor's picture of the whole screen brought to the X screen's size.
    raster::Bitmap FromCompositorPicture(const QImage& picture) const;
    // The monitors and the box around them, as they are now.
    void ReadLayout();
    // Parts of the screen that no monitor shows hold nothing a user has seen: black, so that a
    // lens reaching there shows black rather than whatever the X screen keeps out of sight.
    void BlackenOutsideMonitors(raster::Bitmap& snapshot) const;

    // Whether the snapshot still holds the perma window's picture at its last place.
    bool ShowsPermaPicture(const raster::Bitmap& snapshot) const;

    x11::XDisplay* display_;
    MainWindow& main_;
    // Takes the pointer and the keyboard when the main window cannot (the shortcut's lens with
    // the main window minimised), and the window that has them during the lens.
    widgets::InputStandIn inputStandIn_ { main_ };
    QWidget* captured_ = nullptr;
    x11::PermaWindow& perma_;
    x11::ScreenSurface screen_;
    std::vector<raster::Rect> monitors_;
    // The box around all monitors, in root coordinates.
    raster::Rect area_ {};
    // The perma window's last place (screen coordinates) and picture, until the next snapshot
    // has shown that it is gone.
    raster::Rect permaPlace_ {};
    raster::Bitmap permaPicture_;
    wayland::ScreenCapture* compositor_;
    // The request the compositor's next answer goes to, the answers asked for it so far, and
    // whether a request came while the compositor was still answering an earlier one.
    lens::SnapshotDone snapshotDone_;
    int attempts_ = 0;
    bool asking_ = false;
    bool askAgain_ = false;
    // The snapshot of the last press, for what the perma window lets show through.
    raster::Bitmap lastSnapshot_;
    TestFaults testFaults_;
};

} // namespace lupix::app
