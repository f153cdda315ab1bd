/*
 * Lists the screen's monitors as rectangles, asking RandR first and falling back to the default
 * screen's full size when that yields none.
 */
#include "Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace desktop {

namespace {

// The extension is queried before its version. Version 1.4 fails the test, while 1.5 and 2.0 pass.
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

std::vector<gdi::Rect> Monitors(XDisplay* display)
{
    std::vector<gdi::Rect> monitors;
    const Window root = DefaultRootWindow(display);
    if (HasMonitorList(display)) {
        int count = 0;
        if (XRRMonitorInfo* list = XRRGetMonitors(display, root, True, &count)) {
            // Entries without area are skipped. Right and bottom lie just outside the monitor: x
            // 1920 with width 1280 gives left 1920 and right 3200.
            for (int i = 0; i < count; ++i)
                if (list[i].width > 0 && list[i].height > 0)
                    monitors.push_back({ list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height });
            XRRFreeMonitors(list);
        }
    }
    if (monitors.empty()) {
        const int screen = DefaultScreen(display);
        monitors.push_back({ 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen) });
    }
    return monitors;
}

} // namespace desktop
