/*
 * Answers questions about an X server through Xlib: which windows exist, what they are called,
 * where they stand and what the pointer does. The window searches walk the tree, read names and
 * properties, and describe the windows that pass. Other clients may destroy a window between two
 * of these requests, so a failed request gives an empty result or skips that window. Nothing is
 * cached; a later call asks the server again.
 */
#include "XDisplay.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace e2e {

namespace {

// Xlib's default handler ends the process on a protocol error. With this one, a window that closes
// between being listed and being queried costs only that one result.
int CountError(Display*, XErrorEvent*)
{
    // Errors show in the results the callers check: a failed XGetWindowAttributes returns 0.
    return 0;
}

template <typename T> struct XFreeDeleter {
    void operator()(T* data) const { XFree(data); }
};
template <typename T> using XPointer = std::unique_ptr<T, XFreeDeleter<T>>;

} // namespace

void DisplayCloser::operator()(Display* display) const { XCloseDisplay(display); }

// The error handler is process-wide, not per connection, and is set before the first request can
// fail. XOpenDisplay gives null when the server cannot be reached, so the caller has to check the
// result.
DisplayConnection OpenDisplay(const std::string& name)
{
    XSetErrorHandler(CountError);
    return DisplayConnection(XOpenDisplay(name.c_str()));
}

// False for only_if_exists makes the server create a missing atom, so a name that no client has
// used yet still gives a usable value.
unsigned long AtomNamed(Display* display, const char* name) { return XInternAtom(display, name, False); }

lupix::raster::Rect ScreenRect(Display* display)
{
    // The root window's size follows RandR changes; Xlib's DisplayWidth keeps the size the
    // connection started with.
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // A failed request gives an empty rectangle, not an error.
    if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth) == 0)
        return {};
    return { 0, 0, static_cast<int>(width), static_cast<int>(height) };
}

std::vector<std::uint32_t> Property32(Display* display, Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    // The length counts 32-bit units, so at most 1024 items are read and a longer property is cut
    // there. A missing property still returns Success, but with format 0, which the format check
    // below turns into an empty list.
    const int status = XGetWindowProperty(display, window, AtomNamed(display, name), 0, 1024, False, AnyPropertyType,
        &type, &format, &count, &remaining, &raw);
    XPointer<unsigned char> data(raw);
    std::vector<std::uint32_t> items;
    if (status != Success || format != 32 || data == nullptr)
        return items;
    // Xlib hands 32-bit items over as longs.
    const auto* longs = reinterpret_cast<const unsigned long*>(data.get());
    // Where long has 64 bits, the items lie eight bytes apart, so the array has to be stepped
    // through as longs; the cast then keeps the low 32 bits, which hold the value.
    for (unsigned long i = 0; i < count; ++i)
        items.push_back(static_cast<std::uint32_t>(longs[i]));
    return items;
}

// A property that is missing, empty or not in 32-bit format gives nothing, which callers can tell
// apart from a stored 0.
std::optional<std::uint32_t> FirstProperty32(Display* display, Window window, const char* name)
{
    const std::vector<std::uint32_t> items = Property32(display, window, name);
    if (items.empty())
        return std::nullopt;
    return items.front();
}

std::string WindowName(Display* display, Window window)
{
    // The first name that is not empty wins. At most 4096 bytes are read (1024 units of four), and
    // their number comes from count, not from a terminating zero.
    for (const char* property : { "WM_NAME", "_NET_WM_NAME" }) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* raw = nullptr;
        const int status = XGetWindowProperty(display, window, AtomNamed(display, property), 0, 1024, False,
            AnyPropertyType, &type, &format, &count, &remaining, &raw);
        XPointer<unsigned char> data(raw);
        // Qt leaves WM_NAME empty on some windows and names them in _NET_WM_NAME only.
        if (status == Success && format == 8 && data != nullptr && count > 0)
            return std::string(reinterpret_cast<const char*>(data.get()), count);
    }
    return {};
}

std::vector<Window> AllWindows(Display* display) { return AllWindows(display, DefaultRootWindow(display)); }

// Lists the windows below top, without top itself, parents before their children. A window that
// vanishes during the walk stays in the list, but its subtree is skipped.
std::vector<Window> AllWindows(Display* display, Window top)
{
    std::vector<Window> result;
    std::function<void(Window)> walk = [&](Window parent) {
        Window root = 0;
        Window parentOfParent = 0;
        Window* raw = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, parent, &root, &parentOfParent, &raw, &count) == 0)
            return;
        XPointer<Window> children(raw);
        // The copy lets Xlib's array go before the recursion, so deep trees do not hold one array
        // per level. For a childless window raw is null and count 0, which gives an empty list.
        const std::vector<Window> list(raw, raw + count);
        children.reset();
        for (Window child : list) {
            result.push_back(child);
            walk(child);
        }
    };
    walk(top);
    return result;
}

// Needs several requests in a row; if the window goes before the last one, the result is nothing
// rather than a half-filled description.
std::optional<WindowInfo> DescribeWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return std::nullopt;
    WindowInfo info;
    info.window = window;
    info.viewable = attributes.map_state == IsViewable;
    info.overrideRedirect = attributes.override_redirect != False;
    const Window root = DefaultRootWindow(display);
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    // The size and the translated origin both leave out the window's border. An 800x600 window
    // whose inside starts at (100, 50) gives { 100, 50, 900, 650 }.
    info.rectOnRoot = { x, y, x + attributes.width, y + attributes.height };
    // Climb to the child of the root.
    Window current = window;
    // For a window inside a frame, the first round finds the frame as parent and moves there; the
    // second finds the root and stops, so topLevel is the frame. Without a frame, topLevel is the
    // window itself.
    while (true) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* raw = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, current, &rootReturn, &parent, &raw, &count) == 0)
            return std::nullopt;
        XPointer<Window> children(raw);
        // A parent of 0 means that current is the root, which has none.
        if (parent == root || parent == 0)
            break;
        current = parent;
    }
    info.topLevel = current;
    return info;
}

namespace {

// The root property can outlive the window manager that set it, so the window it names must also
// still exist.
bool WindowManagerRuns(Display* display)
{
    const std::optional<std::uint32_t> check
        = FirstProperty32(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
    XWindowAttributes attributes;
    return check && *check != 0 && XGetWindowAttributes(display, *check, &attributes) != 0;
}

// A program's own window, not a frame: an override-redirect window (no window manager touches
// it), or a managed one, which carries the WM_STATE that the window manager puts on each window
// it manages and on nothing else. With no window manager there are no frames.
bool IsProgramWindow(Display* display, Window window, bool overrideRedirect, bool windowManagerRuns)
{
    return overrideRedirect || !windowManagerRuns || FirstProperty32(display, window, "WM_STATE").has_value();
}

} // namespace

std::vector<WindowInfo> ViewableWindowsNamed(
    Display* display, const std::string& name, OverrideRedirect overrideRedirect)
{
    // Asked once for the whole search, since the answer costs requests of its own.
    const bool windowManager = WindowManagerRuns(display);
    std::vector<WindowInfo> found;
    for (Window window : AllWindows(display)) {
        if (WindowName(display, window) != name)
            continue;
        std::optional<WindowInfo> info = DescribeWindow(display, window);
        if (!info || !info->viewable)
            continue;
        if (info->overrideRedirect && overrideRedirect == OverrideRedirect::Exclude)
            continue;
        // A frame may carry the same name as the window in it; without this check both would be
        // found.
        if (!IsProgramWindow(display, window, info->overrideRedirect, windowManager))
            continue;
        found.push_back(*info);
    }
    return found;
}

// Looks only at children of the root: window managers do not put override-redirect windows into
// frames.
std::vector<WindowId> ViewablePopupMenus(Display* display, int pid)
{
    // Qt marks its menus as normal windows; what sets them apart is being override-redirect
    // windows of the process that are neither a tooltip nor one of the lens windows.
    const std::uint32_t tooltip = static_cast<std::uint32_t>(AtomNamed(display, "_NET_WM_WINDOW_TYPE_TOOLTIP"));
    std::vector<WindowId> menus;
    Window root = 0;
    Window parent = 0;
    Window* raw = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &raw, &count) == 0)
        return menus;
    XPointer<Window> children(raw);
    for (unsigned int i = 0; i < count; ++i) {
        const Window window = raw[i];
        std::optional<WindowInfo> info = DescribeWindow(display, window);
        if (!info || !info->viewable || !info->overrideRedirect)
            continue;
        // A window without _NET_WM_PID compares unequal to any pid and is skipped too.
        if (FirstProperty32(display, window, "_NET_WM_PID") != static_cast<std::uint32_t>(pid))
            continue;
        const std::string name = WindowName(display, window);
        if (name == "Lupix lens" || name == "Lupix PermaMode")
            continue;
        // The property may list several types, so the tooltip type is looked for at any position.
        const std::vector<std::uint32_t> types = Property32(display, window, "_NET_WM_WINDOW_TYPE");
        if (std::find(types.begin(), types.end(), tooltip) != types.end())
            continue;
        menus.push_back(window);
    }
    return menus;
}

std::string DescribeViewableWindows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* raw = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &raw, &count) == 0)
        return {};
    XPointer<Window> children(raw);
    const std::vector<Window> topLevels(raw, raw + count);
    children.reset();
    const auto line = [&](const std::string& indent, const WindowInfo& info) {
        const lupix::raster::Rect& r = info.rectOnRoot;
        // Size and position read like an X geometry: 800x600+100+50. A pid of 0 means that the
        // window states none.
        return indent + "window " + std::to_string(info.window) + " \"" + WindowName(display, info.window) + "\" "
            + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "+" + std::to_string(r.left) + "+"
            + std::to_string(r.top) + (info.overrideRedirect ? " override-redirect" : "") + " pid "
            + std::to_string(FirstProperty32(display, info.window, "_NET_WM_PID").value_or(0)) + "\n";
    };
    const bool windowManager = WindowManagerRuns(display);
    std::string text;
    for (const Window topLevel : topLevels) {
        const std::optional<WindowInfo> info = DescribeWindow(display, topLevel);
        if (!info || !info->viewable)
            continue;
        text += line("  ", *info);
        // Past this point the top-level window is a frame, which implies that a window manager
        // runs. The search inside passes false for override-redirect, so only windows with
        // WM_STATE are listed under it.
        if (IsProgramWindow(display, topLevel, info->overrideRedirect, windowManager))
            continue;
        for (const Window window : AllWindows(display, topLevel))
            if (IsProgramWindow(display, window, false, windowManager))
                if (const std::optional<WindowInfo> held = DescribeWindow(display, window))
                    text += line("    in it: ", *held);
    }
    return text;
}

// The child of the root under the pointer: a framed window gives its frame, not the program's
// window, and the bare root gives 0.
WindowId TopLevelUnderPointer(Display* display)
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return child;
}

lupix::raster::Point PointerPosition(Display* display)
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return { rootX, rootY };
}

bool PointerInvisible(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        throw std::runtime_error("the X server has no XFIXES extension, so the pointer cannot be seen");
    // The server returns the cursor it currently displays, whichever client set it.
    XPointer<XFixesCursorImage> image(XFixesGetCursorImage(display));
    if (image == nullptr || image->width == 0 || image->height == 0)
        return true;
    // Widened before multiplying, because the two 16-bit sizes would otherwise be multiplied as
    // int.
    const std::size_t pixels = static_cast<std::size_t>(image->width) * image->height;
    // The top byte of a pixel is its alpha. One pixel such as 0x80FF0000 makes the pointer
    // visible; a cursor whose pixels all have alpha 0 counts as hidden, whatever its size.
    for (std::size_t i = 0; i < pixels; ++i)
        if ((image->pixels[i] >> 24) != 0)
            return false;
    return true;
}

} // namespace e2e
