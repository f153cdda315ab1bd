/*
 * A non-empty WAYLAND_DISPLAY is enough by itself; otherwise XDG_SESSION_TYPE must be exactly
 * "wayland", in lower case.
 */
#include "Session.h"

#include <cstdlib>
#include <string_view>

namespace wayland {

bool IsWaylandSession()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (display != nullptr && *display != '\0') || (type != nullptr && std::string_view(type) == "wayland");
}

} // namespace wayland
