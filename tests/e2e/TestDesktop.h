#pragma once

#include "ChildProcess.h"
#include "LensExpectation.h"
#include "ScreenCompare.h"
#include "XDisplay.h"
#include "lens/DeviceScale.h"
#include "raster/Bitmap.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A desktop that the tests run Lupix on (an X server with its window manager, or a Wayland
// session with its Xwayland): what a test needs of it to start the program, drive it as a user
// would and look at the screen as the user sees it. The program's windows are X windows on
// Connection() in every kind, so the tests find them the same way everywhere.
class TestDesktop {
public:
    virtual ~TestDesktop() = default;

    // The environment of a client of this desktop, with `changes` made to it (NAME=value
    // sets, NAME alone removes).
    virtual std::vector<std::string> ClientEnvironment(const std::vector<std::string>& changes = {}) const = 0;
    // The account its clients run as; nothing: the test's own.
    virtual std::optional<Account> ClientAccount() const { return std::nullopt; }
    // The environment of xdotool, whose pointer and keys reach the desktop as a user's.
    virtual std::vector<std::string> InputEnvironment() const = 0;
    // Where xdotool puts its pointer to reach `onRoot`, a point of Connection()'s root window:
    // the same point, unless the pointer device counts the device pixels of a scaled output.
    virtual lupix::raster::Point InputPoint(lupix::raster::Point onRoot) const { return onRoot; }
    // The tests' own connection to the X server that holds the program's windows.
    virtual Display* Connection() const = 0;

    // The whole screen, every monitor, in the coordinates of Connection()'s root window.
    virtual lupix::raster::Rect Output() const = 0;
    // How many monitors the screen is made of, side by side.
    virtual std::size_t MonitorCount() const { return 1; }
    // The device pixels per unit of the lens size of a lens whose drag starts on the main
    // window: the scale of the monitor it stands on at start.
    virtual lupix::lens::DeviceScale LensScale() const { return {}; }
    // What the screen shows when no window is on it.
    virtual const lupix::raster::Bitmap& Background() const = 0;
    // A picture of an area of the screen as the user sees it: its pixel (0, 0) is the area's
    // corner, one pixel for each unit of Connection()'s root window. Where the screen has more
    // device pixels than that (sway at an output scale above 1), the picture is brought down to
    // the units, too coarse for a lens's pixels: such a desktop gives its device pixels apart
    // (CaptureDevice). Throws std::runtime_error when none can be taken.
    virtual lupix::raster::Bitmap Capture(const lupix::raster::Rect& area) const = 0;
    lupix::raster::Bitmap CaptureWhole() const { return Capture(Output()); }
    ScreenCapture Capturer() const
    {
        return [this](const lupix::raster::Rect& area) { return Capture(area); };
    }

    // Where Capture()'s pictures are brought down from more device pixels than units (an output
    // scale above 1), the monitors whose device pixels a lens is checked on, as lupix-render's
    // expectations take them; empty where Capture()'s pictures hold every pixel the user sees.
    virtual std::vector<ScaledMonitor> ScaledMonitors() const { return {}; }
    // The monitors' device pixels side by side, and a picture of an area of them: without
    // ScaledMonitors(), the screen in units and Capture()'s picture.
    virtual lupix::raster::Rect DeviceOutput() const { return Output(); }
    virtual lupix::raster::Bitmap CaptureDevice(const lupix::raster::Rect& deviceArea) const
    {
        return Capture(deviceArea);
    }
    ScreenCapture DeviceCapturer() const
    {
        return [this](const lupix::raster::Rect& area) { return CaptureDevice(area); };
    }

    // Where the pointer waits between tests: off the main window and the lenses the tests show.
    virtual lupix::raster::Point RestingPointer() const = 0;
    // What of the resting pointer shows in Capture()'s pictures; empty where they never show
    // the pointer.
    virtual lupix::raster::Rect PointerMark() const { return {}; }
    // Whether the tests' connection sees the program hide the pointer: only where that X
    // server draws the pointer itself.
    virtual bool ShowsPointerHiding() const = 0;
    // Whether the lens window covers the whole screen with the picture taken at the press
    // (where a compositor shows no program the screen live), rather than the lens alone over
    // the live screen.
    virtual bool LensCoversScreen() const = 0;

    // Brings the program's main window, once it is mapped, to where the tests want it, and
    // waits until it stands there.
    virtual testing::AssertionResult PlaceMainWindow(const WindowInfo&) { return testing::AssertionSuccess(); }
    // The area of the screen that the main window `window` takes with what the desktop draws
    // around it (its frame, its shadow).
    virtual lupix::raster::Rect FrameOf(const WindowInfo& window) const = 0;

    // Whether the program may read the screen without asking the user: where the desktop asks
    // once, in a dialog of its own, not until the user has shared the screen.
    virtual bool ScreenShareAllowed() const { return true; }
    // The files that the desktop's pictures for the program left behind, which the program
    // should have deleted once it had read them.
    virtual std::vector<std::string> CaptureFilesLeft() const { return {}; }

    // What the desktop's own processes have printed so far, for failure messages.
    virtual std::string Log() const = 0;
};

} // namespace e2e
