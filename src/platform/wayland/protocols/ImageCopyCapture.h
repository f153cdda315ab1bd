/*
 * Wraps libwayland's untyped marshalling calls in typed inline functions for copying an output
 * into a client's buffer. A source made from an output goes into a session, whose listener
 * collects the buffer's constraints until done; a frame made from the session then takes
 * AttachBuffer, DamageBuffer and Capture in that order, and its listener hears ready or failed.
 * The functions keep no state, and each new object takes its version from the object that creates
 * it. Request numbers and argument lists must match the wl_interface tables, since the compiler
 * cannot check them.
 */
#pragma once

// Client side of ext-image-capture-source-v1 (an output as a source) and ext-image-copy-capture-v1,
// version 1: the compositor copies a source into a buffer of the client's. See README.md beside
// this file.

#include <wayland-client.h>

#include <cstdint>

extern "C" {
// Passed along when a request creates an object, so that libwayland knows the new object's
// requests and events.
extern const struct wl_interface ext_image_capture_source_v1_interface;
extern const struct wl_interface ext_output_image_capture_source_manager_v1_interface;
extern const struct wl_interface ext_image_copy_capture_manager_v1_interface;
extern const struct wl_interface ext_image_copy_capture_session_v1_interface;
extern const struct wl_interface ext_image_copy_capture_frame_v1_interface;
}

namespace wayland::protocol {

// Declared but not defined: each pointer is really a wl_proxy. The separate types let overloading
// pick the right Destroy and AddListener, and so the right request number.
struct ext_image_capture_source_v1;
struct ext_output_image_capture_source_manager_v1;
struct ext_image_copy_capture_manager_v1;
struct ext_image_copy_capture_session_v1;
struct ext_image_copy_capture_frame_v1;

// The session's events, in the protocol's order: the buffer's constraints, ended by done.
struct CaptureSessionListener {
    // libwayland picks the callback by the event's number, which is its position here. Moving a
    // member would call the wrong function, and an event whose member is null aborts the program,
    // so all of them need a function.
    void (*bufferSize)(
        void* data, ext_image_copy_capture_session_v1* session, std::uint32_t width, std::uint32_t height);
    void (*shmFormat)(void* data, ext_image_copy_capture_session_v1* session, std::uint32_t format);
    // The array belongs to libwayland and is gone after the callback returns; copy what is needed
    // later. The same holds for modifiers below.
    void (*dmabufDevice)(void* data, ext_image_copy_capture_session_v1* session, wl_array* device);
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
    // The seconds are one 64-bit number in two halves, (secondsHigh << 32) | secondsLow: 1 and 0
    // make 4294967296.
    void (*presentationTime)(void* data, ext_image_copy_capture_frame_v1* frame, std::uint32_t secondsHigh,
        std::uint32_t secondsLow, std::uint32_t nanoseconds);
    void (*ready)(void* data, ext_image_copy_capture_frame_v1* frame);
    // The reason arrives as a plain number, to be compared with CaptureFailure; a value outside
    // that list is possible.
    void (*failed)(void* data, ext_image_copy_capture_frame_v1* frame, std::uint32_t reason);
};

// Why a frame failed.
enum class CaptureFailure : std::uint32_t { Unknown = 0, BufferConstraints = 1, Stopped = 2 };

namespace detail {
inline wl_proxy* Proxy(void* object) { return static_cast<wl_proxy*>(object); }
// Sends the object's destroy request and frees the proxy in one step, so the pointer is dangling
// afterwards. The object must not be null, as its version is read first.
inline void DestroyProxy(void* object, std::uint32_t opcode)
{
    wl_proxy_marshal_flags(
        Proxy(object), opcode, nullptr, wl_proxy_get_version(Proxy(object)), WL_MARSHAL_FLAG_DESTROY);
}
} // namespace detail

inline ext_image_capture_source_v1* CreateSource(ext_output_image_capture_source_manager_v1* manager, wl_output* output)
{
    // The nullptr holds the place of the new object's id, which libwayland fills in. The result is
    // null if the proxy cannot be created.
    return static_cast<ext_image_capture_source_v1*>(static_cast<void*>(wl_proxy_marshal_flags(detail::Proxy(manager),
        0, &ext_image_capture_source_v1_interface, wl_proxy_get_version(detail::Proxy(manager)), 0, nullptr, output)));
}
inline void Destroy(ext_output_image_capture_source_manager_v1* manager) { detail::DestroyProxy(manager, 1); }
inline void Destroy(ext_image_capture_source_v1* source) { detail::DestroyProxy(source, 0); }

// Options 0: no cursor painted into the frames.
inline ext_image_copy_capture_session_v1* CreateSession(
    ext_image_copy_capture_manager_v1* manager, ext_image_capture_source_v1* source)
{
    // The options are spelled as a 32-bit value because a variadic call does not convert its
    // arguments to the type the request expects.
    return static_cast<ext_image_copy_capture_session_v1*>(static_cast<void*>(
        wl_proxy_marshal_flags(detail::Proxy(manager), 0, &ext_image_copy_capture_session_v1_interface,
            wl_proxy_get_version(detail::Proxy(manager)), 0, nullptr, source, std::uint32_t { 0 })));
}
// Destroy is request 2 here, not 1 as for the source manager: the number is the request's place in
// its own interface.
inline void Destroy(ext_image_copy_capture_manager_v1* manager) { detail::DestroyProxy(manager, 2); }

// libwayland keeps both pointers without copying, so the listener and data must live as long as
// the session receives events. Returns 0, or -1 if the session already has a listener.
inline int AddListener(ext_image_copy_capture_session_v1* session, const CaptureSessionListener* listener, void* data)
{
    // The C function takes a plain table of function pointers, which is why the struct holds
    // nothing else; the const_cast only satisfies its signature.
    return wl_proxy_add_listener(
        detail::Proxy(session), reinterpret_cast<void (**)(void)>(const_cast<CaptureSessionListener*>(listener)), data);
}
inline ext_image_copy_capture_frame_v1* CreateFrame(ext_image_copy_capture_session_v1* session)
{
    return static_cast<ext_image_copy_capture_frame_v1*>(
        static_cast<void*>(wl_proxy_marshal_flags(detail::Proxy(session), 0, &ext_image_copy_capture_frame_v1_interface,
            wl_proxy_get_version(detail::Proxy(session)), 0, nullptr)));
}
inline void Destroy(ext_image_copy_capture_session_v1* session) { detail::DestroyProxy(session, 1); }

inline int AddListener(ext_image_copy_capture_frame_v1* frame, const CaptureFrameListener* listener, void* data)
{
    return wl_proxy_add_listener(
        detail::Proxy(frame), reinterpret_cast<void (**)(void)>(const_cast<CaptureFrameListener*>(listener)), data);
}
inline void Destroy(ext_image_copy_capture_frame_v1* frame) { detail::DestroyProxy(frame, 0); }
// Names the buffer the compositor will write into. It remains the caller's to destroy, and
// destroying the frame does not do so.
inline void AttachBuffer(ext_image_copy_capture_frame_v1* frame, wl_buffer* buffer)
{
    wl_proxy_marshal_flags(detail::Proxy(frame), 1, nullptr, wl_proxy_get_version(detail::Proxy(frame)), 0, buffer);
}
// Marks the part of the buffer that needs new contents, in buffer pixels: for a fresh 1920 x 1080
// buffer that is 0, 0, 1920, 1080.
inline void DamageBuffer(
    ext_image_copy_capture_frame_v1* frame, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    wl_proxy_marshal_flags(
        detail::Proxy(frame), 2, nullptr, wl_proxy_get_version(detail::Proxy(frame)), 0, x, y, width, height);
}
// Only queues the request: the display must be flushed for it to go out, and the pixels are there
// once ready arrives.
inline void Capture(ext_image_copy_capture_frame_v1* frame)
{
    wl_proxy_marshal_flags(detail::Proxy(frame), 3, nullptr, wl_proxy_get_version(detail::Proxy(frame)), 0);
}

} // namespace wayland::protocol
