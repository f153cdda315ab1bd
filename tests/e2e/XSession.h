#pragma once

#include "ChildProcess.h"
#include "TempDir.h"
#include "TestDesktop.h"
#include "XDisplay.h"
#include "raster/Bitmap.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A private desktop for the tests: an Xvfb server of 1920 x 1080 at 24 bits on a display
// number nobody else uses, openbox as its window manager, optionally xcompmgr as its
// compositor, and a known picture on the root window. Everything it starts it stops again
// by process id.
class XSession : public TestDesktop {
public:
    struct Options {
        bool compositor = false;
        // The screen's size at start, also the largest it can be made.
        int width = 1920;
        int height = 1080;
    };
    // Throws std::runtime_error, with the servers' output, when something does not come up.
    explicit XSession(Options options);
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() override;

    Display* Connection() const override { return display_.get(); }
    const std::string& DisplayName() const { return displayName_; }
    bool Composited() const { return compositor_.has_value(); }
    // The picture the root window shows: the whole screen when no window is on it.
    const lupix::raster::Bitmap& RootPicture() const { return rootPicture_; }

    // An environment for a client of this desktop: DISPLAY, a private XDG_RUNTIME_DIR, no
    // session bus, no Wayland, and Qt on xcb without scaling overrides, plus `changes`.
    std::vector<std::string> ClientEnvironment(const std::vector<std::string>& changes = {}) const override;
    // xdotool reaches the server as any client does.
    std::vector<std::string> InputEnvironment() const override { return ClientEnvironment(); }

    // The root window's area, as large as the screen is now.
    lupix::raster::Rect Output() const override;
    const lupix::raster::Bitmap& Background() const override { return rootPicture_; }
    // The root window's pixels, with every window and the compositor's output in them, but
    // never the pointer.
    lupix::raster::Bitmap Capture(const lupix::raster::Rect& area) const override;
    // The screen's bottom-right part, away from where openbox places the main window.
    lupix::raster::Point RestingPointer() const override;
    bool ShowsPointerHiding() const override { return true; }
    bool LensCoversScreen() const override { return false; }
    // The window manager's frame.
    lupix::raster::Rect FrameOf(const WindowInfo& window) const override;
    std::string Log() const override { return ServerLog(); }

    // Replaces the server's X resources (the root's RESOURCE_MANAGER property), which Qt reads
    // for the screen's dots per inch; empty text removes them.
    void SetResources(const std::string& text);

    // Changes the screen's size through RandR (xrandr), as plugging in another monitor would.
    // The size may not exceed the one the server started with. Returns whether the server
    // reports the new size.
    bool ResizeScreen(int width, int height);

    // A monitor of the screen (RandR 1.5), in root coordinates.
    struct Monitor {
        std::string name;
        lupix::raster::Rect rect;
    };
    // Describes the screen as these monitors, the first on the server's one output and the
    // others on none, as a second monitor plugged in would show; none at all puts back the
    // output's own. Returns whether the server lists exactly them.
    bool SetMonitors(const std::vector<Monitor>& monitors);

    // Kills the X server at once, as a crash would. The session's own connection is closed
    // first; afterwards only the destructor may be used.
    void KillServer();

    // What the servers have printed so far, for failure messages.
    std::string ServerLog() const;

private:
    // Runs xrandr with `arguments`, its output into the session's file `output`; whether it
    // succeeded.
    bool Xrandr(std::vector<std::string> arguments, const std::string& output = "xrandr.log") const;
    void StartServer();
    void StartWindowManager();
    void StartCompositor();
    void Shutdown();

    TempDir directory_;
    std::string displayName_;
    std::optional<ChildProcess> server_;
    std::optional<ChildProcess> windowManager_;
    std::optional<ChildProcess> compositor_;
    DisplayConnection display_;
    int width_;
    int height_;
    std::vector<std::string> monitorNames_;
    lupix::raster::Bitmap rootPicture_;
    PixmapId rootPixmap_ = 0;
};

} // namespace e2e
