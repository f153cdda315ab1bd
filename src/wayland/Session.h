#pragma once

namespace lupix::wayland {

// Whether the desktop is a Wayland session (WAYLAND_DISPLAY or XDG_SESSION_TYPE says so). Lupix
// still runs on X there, through Xwayland, but the X root window shows only X windows: the
// screen must be captured through the compositor.
bool IsWaylandSession();

// Whether the desktop is GNOME (XDG_CURRENT_DESKTOP names it among its desktops).
bool IsGnomeSession();

} // namespace lupix::wayland
