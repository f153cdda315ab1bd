#pragma once

#include "InputStandIn.h"
#include "MainWindow.h"
#include "TestFaults.h"
#include "lens/Desktop.h"
#include "platform/desktop/PermaWindow.h"
#include "platform/desktop/ScreenSurface.h"

#include <QImage>

#include <optional>
#include <vector>

namespace lupix::shell {

// The drag's desktop on X11: every monitor as the screen surface, the main window for the
// pointer grab and the see-through look, and the perma window. Screen coordinates put (0, 0)
// at the top-left corner of the box around all monitors, which is the X screen's corner on
// every usual layout.
//
// In a Wayland session the X screen holds only X windows, so the snapshot comes from the
// compositor instead (TakeCompositorPicture before the press), and the lens window and the perma
// window show the snapshot's pixels wherever an X shape would have let the screen show through,
// since such compositors ignore shapes.
class X11Desktop : public Desktop {
public:
    enum class Capture { XScreen, Compositor };

    X11Desktop(desktop::XDisplay* display, MainWindow& main, desktop::PermaWindow& perma,
        Capture capture = Capture::XScreen);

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

    // Takes nothing of Lupix's off the screen before the compositor takes its picture.
    void PrepareForCompositorCapture();
    // Takes the compositor's picture of the whole screen as the next press's snapshot, brought
    // to the X screen's size. False when the picture still shows the perma window, which a
    // compositor may take a frame or two to take away: worth asking again then.
    bool TakeCompositorPicture(const QImage& picture);

private:
    // The monitors and the box around them, as they are now.
    void ReadLayout();
    // Parts of the screen that no monitor shows hold nothing a user has seen: black, so that a
    // lens reaching there shows black rather than whatever the X screen keeps out of sight.
    void BlackenOutsideMonitors(gdi::Bitmap& snapshot) const;

    // Whether the snapshot still holds the perma window's picture at its last place.
    bool ShowsPermaPicture(const gdi::Bitmap& snapshot) const;

    desktop::XDisplay* display_;
    MainWindow& main_;
    // Takes the pointer and the keyboard when the main window cannot (the shortcut's lens with
    // the main window minimised), and the window that has them during the lens.
    InputStandIn inputStandIn_ { main_ };
    QWidget* captured_ = nullptr;
    desktop::PermaWindow& perma_;
    desktop::ScreenSurface screen_;
    std::vector<gdi::Rect> monitors_;
    // The box around all monitors, in root coordinates.
    gdi::Rect area_ {};
    // The perma window's last place (screen coordinates) and picture, until the next snapshot
    // has shown that it is gone.
    gdi::Rect permaPlace_ {};
    gdi::Bitmap permaPicture_;
    Capture capture_;
    // The compositor's picture for the next press, and the snapshot of the last one.
    std::optional<gdi::Bitmap> compositorPicture_;
    gdi::Bitmap lastSnapshot_;
    TestFaults testFaults_;
};

} // namespace lupix::shell
