/*
 * Wraps the protocols' requests in typed inline functions, each passing its opcode to the shared
 * proxy helpers. An output gives a source, the source a session, and the session a frame. The
 * session's events say which buffers fit; a frame is then given a buffer, its damage and the
 * capture request, in that order, and its events tell the outcome.
 */
#pragma once

// Client side of ext-image-capture-source-v1 (an output as a source) and ext-image-copy-capture-v1,
// version 1: the compositor copies a source into a buffer of the client's. See README.md beside
// this file.

#include "Proxy.h"

#include <wayland-client.h>

#include <cstdint>

extern "C" {
extern const struct wl_interface ext_image_capture_source_v1_interface;
extern const struct wl_interface ext_output_image_capture_source_manager_v1_interface;
extern const struct wl_interface ext_image_copy_capture_manager_v1_interface;
extern const struct wl_interface ext_image_copy_capture_session_v1_interface;
extern const struct wl_interface ext_image_copy_capture_frame_v1_interface;
}

namespace lupix::wayland::protocol {

// Declared but not defined: the pointers are libwayland proxies, and the separate types keep a
// session from being passed where a frame is due.
struct ext_image_capture_source_v1;
struct ext_output_image_capture_source_manager_v1;
struct ext_image_copy_capture_manager_v1;
struct ext_image_copy_capture_session_v1;
struct ext_image_copy_capture_frame_v1;

// The session's events, in the protocol's order: the buffer's constraints, ended by done.
struct CaptureSessionListener {
    void (*bufferSize)(
        void* data, ext_image_copy_capture_session_v1* session, std::uint32_t width, std::uint32_t height);
    // Comes once for each format offered, so a handler gathers them until done.
    void (*shmFormat)(void* data, ext_image_copy_capture_session_v1* session, std::uint32_t format);
    void (*dmabufDevice)(void* data, ext_image_copy_capture_session_v1* session, wl_array* device);
    // The array is libwayland's and lasts only for the call; what is needed later must be copied.
    void (*dmabufFormat)(
        void* data, ext_image_copy_capture_session_v1* session, std::uint32_t format, wl_array* modifiers);
    void (*done)(void* data, ext_image_copy_capture_session_v1* session);
    void (*stopped)(void* data, ext_image_copy_capture_session_v1* session);
};

// The frame's events, in the protocol's order.
struct CaptureFrameListener {
    void (*transform)(void* data, ext_image_copy_capture_frame_v1* frame, std::uint32_t transform);
    void (*damage)(void* data, ext_image_copy_capture_frame_v1* frame, std::int32_t x, std::int32_t y,
        std::int32_t width, std::int32_t height);
    // The seconds are one 64-bit number in two halves: high 1 and low 5 mean 4294967301.
    void (*presentationTime)(void* data, ext_image_copy_capture_frame_v1* frame, std::uint32_t secondsHigh,
        std::uint32_t secondsLow, std::uint32_t nanoseconds);
    void (*ready)(void* data, ext_image_copy_capture_frame_v1* frame);
    // The reason is a CaptureFailure value; ready and failed each end the frame, so one of them
    // comes, not both.
    void (*failed)(void* data, ext_image_copy_capture_frame_v1* frame, std::uint32_t reason);
};

// Why a frame failed.
enum class CaptureFailure : std::uint32_t { Unknown = 0, BufferConstraints = 1, Stopped = 2 };

inline ext_image_capture_source_v1* CreateSource(ext_output_image_capture_source_manager_v1* manager, wl_output* output)
{
    return detail::Create<ext_image_capture_source_v1>(manager, 0, &ext_image_capture_source_v1_interface, output);
}
inline void Destroy(ext_output_image_capture_source_manager_v1* manager) { detail::DestroyProxy(manager, 1); }
inline void Destroy(ext_image_capture_source_v1* source) { detail::DestroyProxy(source, 0); }

// Options 0: no cursor painted into the frames.
inline ext_image_copy_capture_session_v1* CreateSession(
    ext_image_copy_capture_manager_v1* manager, ext_image_capture_source_v1* source)
{
    // The arguments pass through a C variadic call, so their types must be those of the signature
    // "nou": the options are spelled as a 32-bit unsigned.
    return detail::Create<ext_image_copy_capture_session_v1>(
        manager, 0, &ext_image_copy_capture_session_v1_interface, source, std::uint32_t { 0 });
}
inline void Destroy(ext_image_copy_capture_manager_v1* manager) { detail::DestroyProxy(manager, 2); }

// Libwayland keeps the pointer, not a copy, so the listener must outlive the session. A second
// listener on the same object is refused with -1.
inline int AddListener(ext_image_copy_capture_session_v1* session, const CaptureSessionListener* listener, void* data)
{
    return detail::AddListener(session, listener, data);
}
// A session may have one frame at a time: the last must be destroyed before the next is made, or
// the compositor raises a protocol error.
inline ext_image_copy_capture_frame_v1* CreateFrame(ext_image_copy_capture_session_v1* session)
{
    return detail::Create<ext_image_copy_capture_frame_v1>(session, 0, &ext_image_copy_capture_frame_v1_interface);
}
inline void Destroy(ext_image_copy_capture_session_v1* session) { detail::DestroyProxy(session, 1); }

inline int AddListener(ext_image_copy_capture_frame_v1* frame, const CaptureFrameListener* listener, void* data)
{
    return detail::AddListener(frame, listener, data);
}
inline void Destroy(ext_image_copy_capture_frame_v1* frame) { detail::DestroyProxy(frame, 0); }
// Must come before Capture, which is a protocol error on a frame without a buffer.
inline void AttachBuffer(ext_image_copy_capture_frame_v1* frame, wl_buffer* buffer) { detail::Send(frame, 1, buffer); }
// The part of the buffer that is out of date, in its own pixels; for a buffer not yet filled, that
// is 0, 0, width, height.
inline void DamageBuffer(
    ext_image_copy_capture_frame_v1* frame, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    detail::Send(frame, 2, x, y, width, height);
}
// Once for each frame: another picture needs a new frame.
inline void Capture(ext_image_copy_capture_frame_v1* frame) { detail::Send(frame, 3); }

} // namespace lupix::wayland::protocol
