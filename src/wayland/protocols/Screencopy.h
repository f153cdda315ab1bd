#pragma once

// Client side of wlr-screencopy-unstable-v1, version 3: the compositor copies one output into a
// buffer of the client's. See README.md beside this file.

#include "Proxy.h"

#include <wayland-client.h>

#include <cstdint>

extern "C" {
extern const struct wl_interface zwlr_screencopy_manager_v1_interface;
extern const struct wl_interface zwlr_screencopy_frame_v1_interface;
}

namespace lupix::wayland::protocol {

struct zwlr_screencopy_manager_v1;
struct zwlr_screencopy_frame_v1;

// The frame's events, in the protocol's order.
struct ScreencopyFrameListener {
    void (*buffer)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
        std::uint32_t height, std::uint32_t stride);
    void (*flags)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t flags);
    void (*ready)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t secondsHigh, std::uint32_t secondsLow,
        std::uint32_t nanoseconds);
    void (*failed)(void* data, zwlr_screencopy_frame_v1* frame);
    void (*damage)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t x, std::uint32_t y, std::uint32_t width,
        std::uint32_t height);
    void (*linuxDmabuf)(
        void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width, std::uint32_t height);
    void (*bufferDone)(void* data, zwlr_screencopy_frame_v1* frame);
};

// The frame's flags: its rows come bottom first.
constexpr std::uint32_t kScreencopyYInvert = 1;
// Since version 3 the buffer's kinds end with buffer_done; before, the buffer event is all.
constexpr std::uint32_t kScreencopyBufferDoneSince = 3;

inline zwlr_screencopy_frame_v1* CaptureOutput(
    zwlr_screencopy_manager_v1* manager, bool overlayCursor, wl_output* output)
{
    return detail::Create<zwlr_screencopy_frame_v1>(
        manager, 0, &zwlr_screencopy_frame_v1_interface, std::int32_t { overlayCursor ? 1 : 0 }, output);
}
inline void Destroy(zwlr_screencopy_manager_v1* manager) { detail::DestroyProxy(manager, 2); }

inline int AddListener(zwlr_screencopy_frame_v1* frame, const ScreencopyFrameListener* listener, void* data)
{
    return detail::AddListener(frame, listener, data);
}
inline void Copy(zwlr_screencopy_frame_v1* frame, wl_buffer* buffer) { detail::Send(frame, 0, buffer); }
inline void Destroy(zwlr_screencopy_frame_v1* frame) { detail::DestroyProxy(frame, 1); }

} // namespace lupix::wayland::protocol
