/*
 * Probes the X display named by the environment, putting a failure into words, and selects the
 * platform plugin Qt will load.
 */
#include "Startup.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace lupix::x11 {

namespace {

// A variable set to nothing counts as not set.
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

std::optional<std::string> DisplayProblem()
{
    if (!IsSet("DISPLAY")) {
        if (IsSet("WAYLAND_DISPLAY"))
            return "this is a Wayland session without X11 (DISPLAY is not set); Lupix needs an X11 display";
        return "no X11 display: DISPLAY is not set";
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::string("cannot open the X11 display \"") + std::getenv("DISPLAY") + "\"";
    // The connection was only a probe.
    XCloseDisplay(display);
    return std::nullopt;
}

// The 1 replaces a value already in the environment.
void PrepareQtEnvironment() { setenv("QT_QPA_PLATFORM", "xcb", 1); }

} // namespace lupix::x11
