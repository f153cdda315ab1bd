/*
 * Wraps libwayland's marshalling calls for copying one output into a client's buffer.
 * CaptureOutput makes a frame, whose listener first learns which buffer is wanted; Copy then hands
 * over a matching one, and ready or failed ends the exchange, after which the frame is destroyed.
 * The functions hold no state, and their request numbers and arguments must agree with the
 * wl_interface tables.
 */
#pragma once

// Client side of wlr-screencopy-unstable-v1, version 3: the compositor copies one output into a
// buffer of the client's. See README.md beside this file.

#include <wayland-client.h>

#include <cstdint>

extern "C" {
extern const struct wl_interface zwlr_screencopy_manager_v1_interface;
extern const struct wl_interface zwlr_screencopy_frame_v1_interface;
}

namespace wayland::protocol {

// Never defined: these are wl_proxy objects under another name, which is what makes the
// reinterpret_casts below work.
struct zwlr_screencopy_manager_v1;
struct zwlr_screencopy_frame_v1;

// The frame's events, in the protocol's order.
struct ScreencopyFrameListener {
    // Members stand at their event's number, so their order is fixed, and each needs a function
    // because libwayland aborts on an event with a null one.
    void (*buffer)(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
        std::uint32_t height, std::uint32_t stride);
    // A set of bits: test it with & kScreencopyYInvert rather than comparing for equality.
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

// The frame inherits the manager's version, which decides whether bufferDone will come. Null is
// returned if the proxy cannot be created.
inline zwlr_screencopy_frame_v1* CaptureOutput(
    zwlr_screencopy_manager_v1* manager, bool overlayCursor, wl_output* output)
{
    auto* proxy = reinterpret_cast<wl_proxy*>(manager);
    return reinterpret_cast<zwlr_screencopy_frame_v1*>(wl_proxy_marshal_flags(proxy, 0,
        &zwlr_screencopy_frame_v1_interface, wl_proxy_get_version(proxy), 0, nullptr, overlayCursor ? 1 : 0, output));
}

inline void Destroy(zwlr_screencopy_manager_v1* manager)
{
    auto* proxy = reinterpret_cast<wl_proxy*>(manager);
    wl_proxy_marshal_flags(proxy, 2, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
}

// The listener and data are kept by pointer and must outlive the frame's events; a second listener
// on the same frame gives -1.
inline int AddListener(zwlr_screencopy_frame_v1* frame, const ScreencopyFrameListener* listener, void* data)
{
    return wl_proxy_add_listener(reinterpret_cast<wl_proxy*>(frame),
        reinterpret_cast<void (**)(void)>(const_cast<ScreencopyFrameListener*>(listener)), data);
}

// The buffer must have the format, size and stride announced by the buffer event, and must stay
// alive until ready or failed.
inline void Copy(zwlr_screencopy_frame_v1* frame, wl_buffer* buffer)
{
    auto* proxy = reinterpret_cast<wl_proxy*>(frame);
    wl_proxy_marshal_flags(proxy, 0, nullptr, wl_proxy_get_version(proxy), 0, buffer);
}

// Also frees the proxy, so the frame must not be used again, not even from its own callbacks.
inline void Destroy(zwlr_screencopy_frame_v1* frame)
{
    auto* proxy = reinterpret_cast<wl_proxy*>(frame);
    wl_proxy_marshal_flags(proxy, 1, nullptr, wl_proxy_get_version(proxy), WL_MARSHAL_FLAG_DESTROY);
}

} // namespace wayland::protocol
