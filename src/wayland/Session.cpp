/*
 * Tells which desktop is running from environment variables alone, read afresh at each call; an
 * unset variable counts as no match.
 */
#include "Session.h"

#include <cstdlib>
#include <string_view>

namespace lupix::wayland {

bool IsWaylandSession()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (display != nullptr && *display != '\0') || (type != nullptr && std::string_view(type) == "wayland");
}

bool IsGnomeSession()
{
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktops == nullptr)
        return false;
    std::string_view rest(desktops);
    while (!rest.empty()) {
        // "ubuntu:GNOME" is read as "ubuntu", then "GNOME". Entries are compared whole, so
        // "GNOME-Classic" alone does not match.
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == "GNOME")
            return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

} // namespace lupix::wayland
