#pragma once

// Client side of xdg-output-unstable-v1, version 3: where each output lies in the compositor's
// layout, and its size there, in logical pixels. See README.md beside this file.

#include "Proxy.h"

#include <wayland-client.h>

#include <cstdint>

extern "C" {
extern const struct wl_interface zxdg_output_manager_v1_interface;
extern const struct wl_interface zxdg_output_v1_interface;
}

namespace lupix::wayland::protocol {

struct zxdg_output_manager_v1;
struct zxdg_output_v1;

// The output's events, in the protocol's order.
struct XdgOutputListener {
    void (*logicalPosition)(void* data, zxdg_output_v1* output, std::int32_t x, std::int32_t y);
    void (*logicalSize)(void* data, zxdg_output_v1* output, std::int32_t width, std::int32_t height);
    void (*done)(void* data, zxdg_output_v1* output);
    void (*name)(void* data, zxdg_output_v1* output, const char* name);
    void (*description)(void* data, zxdg_output_v1* output, const char* description);
};

inline zxdg_output_v1* GetXdgOutput(zxdg_output_manager_v1* manager, wl_output* output)
{
    return detail::Create<zxdg_output_v1>(manager, 1, &zxdg_output_v1_interface, output);
}
inline void Destroy(zxdg_output_manager_v1* manager) { detail::DestroyProxy(manager, 0); }

inline int AddListener(zxdg_output_v1* output, const XdgOutputListener* listener, void* data)
{
    return detail::AddListener(output, listener, data);
}
inline void Destroy(zxdg_output_v1* output) { detail::DestroyProxy(output, 0); }

} // namespace lupix::wayland::protocol
