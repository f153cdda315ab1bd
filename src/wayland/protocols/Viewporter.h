#pragma once

// Client side of viewporter (stable), version 1: a surface's size in the compositor's layout
// apart from its buffer's, so that a buffer of the output's own pixels fills a surface of
// logical size at any scale. See README.md beside this file.

#include "Proxy.h"

#include <wayland-client.h>

#include <cstdint>

extern "C" {
extern const struct wl_interface wp_viewporter_interface;
extern const struct wl_interface wp_viewport_interface;
}

namespace lupix::wayland::protocol {

struct wp_viewporter;
struct wp_viewport;

inline void Destroy(wp_viewporter* viewporter) { detail::DestroyProxy(viewporter, 0); }
inline wp_viewport* GetViewport(wp_viewporter* viewporter, wl_surface* surface)
{
    return detail::Create<wp_viewport>(viewporter, 1, &wp_viewport_interface, surface);
}

inline void Destroy(wp_viewport* viewport) { detail::DestroyProxy(viewport, 0); }
// The surface's size, whatever its buffer's.
inline void SetDestination(wp_viewport* viewport, std::int32_t width, std::int32_t height)
{
    detail::Send(viewport, 2, width, height);
}

} // namespace lupix::wayland::protocol
