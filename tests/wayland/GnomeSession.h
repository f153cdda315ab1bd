#pragma once

#include "NestedSession.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A real GNOME session for the tests: gnome-shell as a nested Wayland compositor in a private
// Xvfb (its monitors side by side from the Xvfb's top-left corner, filling it), with Xwayland, a
// session bus of its own on which the portal (xdg-desktop-portal with its gnome backend, the
// shell itself giving the Access interface) starts on demand, PipeWire with its session manager
// for the screen casts, and a system bus of its own. The shell runs in a session mode
// of the tests' own: the user session without the overview at start, without notifications and
// with an empty top bar (no clock, whose minutes would change the screen), over a known
// background picture that the shell draws itself. The portal's permission to take screenshots
// without asking is given up front, as a user's "Allow" in its first-use dialog would.
//
// The session runs as the system user `lupix-wayland` when the tests run as root (as the
// tests' own user otherwise). Where /run/systemd/seats exists but no logind answers, the shell
// would fail asking logind for its seat: run as root, it gets an empty /run/systemd in a mount
// namespace of its own. Xvfb takes the pointer and the keyboard (xdotool on it reaches the
// shell as real input), and shows what the user would see: the output 1:1, the pointer
// included, which the shell draws into its output. Everything it starts it stops again, by
// process group, also when a start fails halfway.
// The name of Lupix's desktop entry, without ".desktop": the name Lupix gives the portal.
inline constexpr const char* kLupixAppId = "org.example.lupix";

class GnomeSession : public NestedSession {
public:
    struct Options {
        // Each monitor's size in pixels.
        int width = 1280;
        int height = 720;
        // One monitor for each entry, at that scale, side by side from the left, the first the
        // primary one (with the top bar). The nested shell lays monitors out in pixels, not
        // in scaled units: each takes width x height of the output whatever its scale, and its
        // scale makes the shell's own drawing (top bar, dialogs) that many times larger.
        std::vector<int> scales { 1 };
        // The top bar shows the orange sign of a screen share (and that of a recording) while
        // one runs, as a user's does; the tests' pictures of the screen would hold it then.
        bool sharingSign = false;
        // Mutter's experimental features. None, mutter's own default, lays monitors out in
        // pixels, which the Xvfb then shows 1:1. Without a value the session keeps the release's
        // own: Debian 13 lays monitors out in the session's units (scale-monitor-framebuffer)
        // with Xwayland at the largest scale (xwayland-native-scaling), and the Xvfb then shows
        // a monitor at scale 2 shrunk.
        std::optional<std::vector<std::string>> experimentalFeatures = std::vector<std::string> {};
    };
    // Throws std::runtime_error, with the session's logs, when something does not come up.
    explicit GnomeSession(Options options);
    ~GnomeSession() override;

    const Options& Kind() const { return options_; }
    // Where the monitor `index` (counted from 0, from the left) lies on the output.
    lupix::raster::Rect Monitor(std::size_t index) const;
    std::size_t MonitorCount() const override { return options_.scales.size(); }
    // The main window stands on the primary monitor.
    lupix::lens::DeviceScale LensScale() const override;

    // Where the pointer rests when it waits: the primary monitor's bottom-right pixel, where the
    // least of the pointer shows (and where the shell puts new windows, on the pointer's
    // monitor, beside its dialogs). `PointerCorner` holds what shows of it there.
    lupix::raster::Point RestingPointer() const override { return { Monitor(0).right - 1, Monitor(0).bottom - 1 }; }
    lupix::raster::Rect PointerCorner() const;
    lupix::raster::Rect PointerMark() const override { return PointerCorner(); }

    // A picture of an area of the output, as the Xvfb shows it: with the pointer, wherever the
    // shell draws one. Where the Xvfb shows the output shrunk, the shell's own screenshot of the
    // output at its device pixels, without the pointer. Throws std::runtime_error when the
    // Xvfb or the shell refuses.
    lupix::raster::Bitmap Capture(const lupix::raster::Rect& area) const override;

    // The files that the portal's screenshots leave in the session user's home or its Pictures
    // folder, by name (relative to the home).
    std::vector<std::string> ScreenshotFilesInHome() const;
    std::vector<std::string> CaptureFilesLeft() const override { return ScreenshotFilesInHome(); }
    // Where the Xvfb shows the output shrunk (monitors laid out in the session's units), the
    // pointer is driven there, at 1 / shrunkBy_ of the output's pixels.
    lupix::raster::Point InputPoint(lupix::raster::Point onRoot) const override
    {
        return { onRoot.x / shrunkBy_, onRoot.y / shrunkBy_ };
    }

    // The portal's permission to take screenshots without asking: stored as the user's Allow
    // in the first-use dialog would store it, forgotten (the next request shows the dialog),
    // and whether it is stored. Throw std::runtime_error when the permission store fails.
    // `application`: the program's name as the portal knows it, "" for a program it cannot
    // name (outside a sandbox, with no desktop entry the portal finds).
    void AllowScreenshots(const std::string& application = "");
    void ForgetScreenshotPermission();
    bool ScreenshotsAllowed() const;

    // The ScreenCast portal's permission, as Lupix keeps it: the restore token that the user's
    // Share in the desktop's "Screen Share" dialog gave, in the session user's state folder.
    // Forgotten, the next share shows the dialog.
    void ForgetScreenCastPermission();
    bool ScreenCastAllowed() const;
    bool ScreenShareAllowed() const override { return ScreenCastAllowed(); }

    // Lupix's desktop entry, where the package installs it for the session's programs (the
    // session's data folder stands first in their XDG_DATA_DIRS): with it, portal 1.19 and later
    // take the name Lupix gives itself, `kLupixAppId`. RemoveDesktopEntry takes it away again.
    void InstallDesktopEntry();
    void RemoveDesktopEntry();

    // Sends a signal to PipeWire's session manager, which links the screen casts' streams
    // (SIGSTOP: a share starts and its stream never sends a picture; SIGCONT lets it go on).
    void SignalSessionManager(int signal);

    // Whether the portal has the GlobalShortcuts interface (portal 1.20 with the gnome backend of
    // GNOME 48 has it, 1.16 with GNOME 43's has not).
    bool OffersGlobalShortcuts() const;

private:
    void Prepare();
    void StartBuses();
    // PipeWire and its session manager, which carry and link the shell's screen casts.
    void StartPipeWire();
    // Starts the shell; returns its Xwayland's display name.
    std::string StartShell();
    void AwaitDesktop();
    void StartPortal();
    void Shutdown() override;
    void StopShell();
    // Reads the experimental features the shell runs with, and from them whether the Xvfb
    // shows the output shrunk.
    void ReadLayoutMode();
    // The shell's screenshot of the whole output, asked for as GNOME's screenshot tool does.
    lupix::raster::Bitmap ShellScreenshot(const lupix::raster::Rect& area) const;
    std::string ScreenCastTokenFile() const;

    // The environment of the session's programs and clients: the runtime directory and home,
    // the Wayland and Xwayland displays with Xwayland's key, the buses, the session's data
    // folder and settings, XDG_SESSION_TYPE=wayland and XDG_CURRENT_DESKTOP=GNOME, and no Qt
    // platform chosen.
    std::vector<std::string> SessionEnvironment() const override;
    // The shell's command line: in a mount namespace with an empty /run/systemd when it must.
    std::vector<std::string> ShellCommand() const;

    Options options_;
    DisplayConnection xvfbConnection_;
    std::optional<ChildProcess> systemBus_;
    std::optional<ChildProcess> sessionBus_; // and the services it starts
    std::optional<ChildProcess> pipeWire_;
    std::optional<ChildProcess> sessionManager_;
    std::optional<ChildProcess> shell_; // and Xwayland
    // Read from the shell's log once it runs.
    std::string waylandDisplay_;
    std::string xwaylandKey_;
    // The output's pixels per pixel of the Xvfb.
    int shrunkBy_ = 1;
};

} // namespace e2e
