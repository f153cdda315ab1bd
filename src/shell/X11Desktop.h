#pragma once

#include "MainWindow.h"
#include "TestFaults.h"
#include "lens/Desktop.h"
#include "platform/desktop/PermaWindow.h"
#include "platform/desktop/ScreenSurface.h"

#include <vector>

namespace lupix::shell {

// The drag's desktop on X11: every monitor as the screen surface, the main window for the
// pointer grab and the see-through look, and the perma window. Screen coordinates put (0, 0)
// at the top-left corner of the box around all monitors, which is the X screen's corner on
// every usual layout.
class X11Desktop : public Desktop {
public:
    X11Desktop(desktop::XDisplay* display, MainWindow& main, desktop::PermaWindow& perma);

    gdi::Surface& GetScreenDC() override;
    void ReleaseScreenDC() override;
    void Present(const gdi::Region& shape) override;
    gdi::Bitmap CaptureScreen() override;
    gdi::Point GetCursorPos() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetAlphaBlend(bool on) override;
    void SetCursorHidden(bool hidden) override;
    void ShowPermaWindow(const gdi::Rect& place, const gdi::Bitmap& picture) override;
    void HidePermaWindow() override;
    bool PermaWindowVisible() const override;

    const desktop::ScreenSurface& Screen() const { return screen_; }

private:
    // Parts of the screen that no monitor shows hold nothing a user has seen: black, so that a
    // lens reaching there shows black rather than whatever the X screen keeps out of sight.
    void BlackenOutsideMonitors(gdi::Bitmap& snapshot) const;

    // Whether the snapshot still holds the perma window's picture at its last place.
    bool ShowsPermaPicture(const gdi::Bitmap& snapshot) const;

    desktop::XDisplay* display_;
    MainWindow& main_;
    desktop::PermaWindow& perma_;
    desktop::ScreenSurface screen_;
    std::vector<gdi::Rect> monitors_;
    // The box around all monitors, in root coordinates.
    gdi::Rect area_ {};
    // The perma window's last place (screen coordinates) and picture, until the next snapshot
    // has shown that it is gone.
    gdi::Rect permaPlace_ {};
    gdi::Bitmap permaPicture_;
    TestFaults testFaults_;
};

} // namespace lupix::shell
