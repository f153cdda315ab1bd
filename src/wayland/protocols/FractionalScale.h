#pragma once

// Client side of fractional-scale-v1 (staging), version 1: the scale the compositor would have
// a surface drawn at, in 1/120ths, fractions included. See README.md beside this file.

#include "Proxy.h"

#include <wayland-client.h>

#include <cstdint>

extern "C" {
extern const struct wl_interface wp_fractional_scale_manager_v1_interface;
extern const struct wl_interface wp_fractional_scale_v1_interface;
}

namespace lupix::wayland::protocol {

struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;

// The fractional scale's events, in the protocol's order.
struct FractionalScaleListener {
    void (*preferredScale)(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);
};

inline void Destroy(wp_fractional_scale_manager_v1* manager) { detail::DestroyProxy(manager, 0); }
inline wp_fractional_scale_v1* GetFractionalScale(wp_fractional_scale_manager_v1* manager, wl_surface* surface)
{
    return detail::Create<wp_fractional_scale_v1>(manager, 1, &wp_fractional_scale_v1_interface, surface);
}

inline int AddListener(wp_fractional_scale_v1* scale, const FractionalScaleListener* listener, void* data)
{
    return detail::AddListener(scale, listener, data);
}
inline void Destroy(wp_fractional_scale_v1* scale) { detail::DestroyProxy(scale, 0); }

} // namespace lupix::wayland::protocol
