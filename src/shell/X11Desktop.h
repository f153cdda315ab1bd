#pragma once

#include "MainWindow.h"
#include "TestFaults.h"
#include "lens/Desktop.h"
#include "platform/desktop/PermaWindow.h"
#include "platform/desktop/ScreenSurface.h"

namespace lupix::shell {

// The drag's desktop on X11: the primary display as the screen surface, the main window for
// the pointer grab and the see-through look, and the perma window. Screen coordinates put
// (0, 0) at the primary display's top-left corner, wherever it lies among the monitors.
class X11Desktop : public Desktop {
public:
    X11Desktop(desktop::XDisplay* display, MainWindow& main, desktop::PermaWindow& perma);

    gdi::Surface& GetScreenDC() override;
    void ReleaseScreenDC() override;
    void Present(const gdi::Region& shape) override;
    gdi::Bitmap CapturePrimaryDisplay() override;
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
    // The primary display in root coordinates, in device pixels.
    static gdi::Rect PrimaryDisplay();

    // Whether the snapshot still holds the perma window's picture at its last place.
    bool ShowsPermaPicture(const gdi::Bitmap& snapshot) const;

    MainWindow& main_;
    desktop::PermaWindow& perma_;
    desktop::ScreenSurface screen_;
    gdi::Rect primary_ {};
    // The perma window's last place (screen coordinates) and picture, until the next snapshot
    // has shown that it is gone.
    gdi::Rect permaPlace_ {};
    gdi::Bitmap permaPicture_;
    TestFaults testFaults_;
};

} // namespace lupix::shell
