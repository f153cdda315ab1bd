#pragma once

#include "XTypes.h"
#include "raster/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct DisplayCloser {
    void operator()(Display* display) const;
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// Opens a connection, or nothing when no server answers (yet). Protocol errors on every
// connection are only counted: a window that vanishes while a test looks at it is normal
// here, and Xlib's default handler would end the test process.
DisplayConnection OpenDisplay(const std::string& name);

unsigned long AtomNamed(Display* display, const char* name);

// The whole screen of the default screen, as a rectangle from (0, 0).
lupix::raster::Rect ScreenRect(Display* display);

// A 32-bit property (CARDINAL, WINDOW, ATOM ...): its items, empty when absent.
std::vector<std::uint32_t> Property32(Display* display, WindowId window, const char* name);
std::optional<std::uint32_t> FirstProperty32(Display* display, WindowId window, const char* name);

// WM_NAME, or _NET_WM_NAME when WM_NAME is absent or empty; empty when neither is there.
std::string WindowName(Display* display, WindowId window);

// Every window below the root, or below `top`, depth first.
std::vector<WindowId> AllWindows(Display* display);
std::vector<WindowId> AllWindows(Display* display, WindowId top);

struct WindowInfo {
    WindowId window = 0;
    WindowId topLevel = 0; // the child of the root holding it: the window manager's frame for a managed window
    lupix::raster::Rect rectOnRoot; // the window's own area (inside any frame), in root coordinates
    bool viewable = false;
    bool overrideRedirect = false;
};
std::optional<WindowInfo> DescribeWindow(Display* display, WindowId window);

// The viewable windows with this name that programs made, each with its own area: a window
// manager's frame is left out even when it carries the name of the window it holds (as the
// frames that mutter's separate frames client draws do). Qt names its menus after the
// application too, so override-redirect windows are left out unless asked for.
enum class OverrideRedirect { Include, Exclude };
std::vector<WindowInfo> ViewableWindowsNamed(
    Display* display, const std::string& name, OverrideRedirect overrideRedirect = OverrideRedirect::Include);

// Viewable pop-up menus of one process: its override-redirect windows other than tooltips
// and the lens windows.
std::vector<WindowId> ViewablePopupMenus(Display* display, int pid);

// The viewable windows on the root, bottom first, one a line, and under a window manager's
// frame the program's window that it holds: for failure messages.
std::string DescribeViewableWindows(Display* display);

// The child of the root that the pointer is in (input shapes count), 0 for the root itself.
WindowId TopLevelUnderPointer(Display* display);

// The pointer's position on the root.
lupix::raster::Point PointerPosition(Display* display);

// Whether the pointer currently shows nothing: a cursor image with every pixel fully
// transparent, or no image at all.
bool PointerInvisible(Display* display);

} // namespace e2e
