#pragma once

// Client side of wlr-layer-shell-unstable-v1, version 4: surfaces of the client's on one of the
// compositor's layers (background, bottom, top, overlay) of an output, over or under every
// window. See README.md beside this file.

#include "Proxy.h"

#include <wayland-client.h>

#include <cstdint>

extern "C" {
extern const struct wl_interface zwlr_layer_shell_v1_interface;
extern const struct wl_interface zwlr_layer_surface_v1_interface;
}

namespace lupix::wayland::protocol {

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

// The layer above every window, full-screen ones included.
constexpr std::uint32_t kLayerOverlay = 3;
// Anchor bits: the edges of the output the surface keeps to.
constexpr std::uint32_t kAnchorAllEdges = 1 | 2 | 4 | 8;
constexpr std::uint32_t kKeyboardInteractivityNone = 0;

// The layer surface's events, in the protocol's order.
struct LayerSurfaceListener {
    void (*configure)(
        void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void (*closed)(void* data, zwlr_layer_surface_v1* surface);
};

// `output` may be null: the compositor then chooses one.
inline zwlr_layer_surface_v1* GetLayerSurface(
    zwlr_layer_shell_v1* shell, wl_surface* surface, wl_output* output, std::uint32_t layer, const char* nameSpace)
{
    return detail::Create<zwlr_layer_surface_v1>(
        shell, 0, &zwlr_layer_surface_v1_interface, surface, output, layer, nameSpace);
}
inline void Destroy(zwlr_layer_shell_v1* shell) { detail::DestroyProxy(shell, 1); }

inline int AddListener(zwlr_layer_surface_v1* surface, const LayerSurfaceListener* listener, void* data)
{
    return detail::AddListener(surface, listener, data);
}
inline void SetAnchor(zwlr_layer_surface_v1* surface, std::uint32_t anchor) { detail::Send(surface, 1, anchor); }
inline void SetExclusiveZone(zwlr_layer_surface_v1* surface, std::int32_t zone) { detail::Send(surface, 2, zone); }
inline void SetKeyboardInteractivity(zwlr_layer_surface_v1* surface, std::uint32_t interactivity)
{
    detail::Send(surface, 4, interactivity);
}
inline void AckConfigure(zwlr_layer_surface_v1* surface, std::uint32_t serial) { detail::Send(surface, 6, serial); }
inline void Destroy(zwlr_layer_surface_v1* surface) { detail::DestroyProxy(surface, 7); }

} // namespace lupix::wayland::protocol
