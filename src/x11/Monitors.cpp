/*
 * Asks RandR for the active monitors and turns position and size into rectangles of the root
 * window. NamedMonitors does the query and may come back empty; Monitors builds on it, drops the
 * names and puts the whole default screen in place of an empty list, so its callers get at least
 * one rectangle.
 */
#include "Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace lupix::x11 {

namespace {

// The version is asked only once the extension is known to exist. 1.5 and 2.0 pass, 1.4 does not.
bool HasMonitorList(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Monitors came with RandR 1.5.
    return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 5));
}

} // namespace

std::vector<NamedMonitor> NamedMonitors(XDisplay* display)
{
    std::vector<NamedMonitor> monitors;
    if (!HasMonitorList(display))
        return monitors;
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (list == nullptr)
        return monitors;
    for (int i = 0; i < count; ++i) {
        if (list[i].width <= 0 || list[i].height <= 0)
            continue;
        // The rectangle holds edges, not a size: x 1920 with width 2560 gives left 1920 and right
        // 4480.
        NamedMonitor monitor { {}, { list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height } };
        if (char* name = list[i].name != None ? XGetAtomName(display, list[i].name) : nullptr) {
            monitor.name = name;
            // Xlib allocated the name; the string has its own copy by now.
            XFree(name);
        }
        monitors.push_back(std::move(monitor));
    }
    XRRFreeMonitors(list);
    return monitors;
}

std::vector<raster::Rect> Monitors(XDisplay* display)
{
    std::vector<raster::Rect> monitors;
    for (const NamedMonitor& monitor : NamedMonitors(display))
        monitors.push_back(monitor.area);
    if (monitors.empty()) {
        const int screen = DefaultScreen(display);
        monitors.push_back({ 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen) });
    }
    return monitors;
}

} // namespace lupix::x11
