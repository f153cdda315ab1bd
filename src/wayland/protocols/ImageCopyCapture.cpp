/*
 * Defines the five interface descriptions that the header's requests and listeners work through.
 * Libwayland finds a message by its position, so a request's row number is the opcode the header
 * sends, and an event's row number picks the listener member that is called. Moving a row in one
 * place without the other would send or deliver the wrong message.
 */
#include "ImageCopyCapture.h"

// The tables libwayland reads and writes the messages by: each message's name, its signature
// (i int, u uint, o object, n new object, a array) and the interface of each object argument.
// The cursor session is never asked for: its request is listed for the numbering alone.
namespace {

// One null for each argument of the longest signature that shares it, "iiii"; a longer one would
// need more entries.
const wl_interface* kNoTypes[] = { nullptr, nullptr, nullptr, nullptr };
const wl_interface* kCreateSourceTypes[] = { &ext_image_capture_source_v1_interface, &wl_output_interface };
// The last null stands for the 'u' of "nou": a plain number has no interface, but keeps its place.
const wl_interface* kCreateSessionTypes[]
    = { &ext_image_copy_capture_session_v1_interface, &ext_image_capture_source_v1_interface, nullptr };
const wl_interface* kCreateCursorSessionTypes[]
    = { nullptr, &ext_image_capture_source_v1_interface, &wl_pointer_interface };
const wl_interface* kCreateFrameTypes[] = { &ext_image_copy_capture_frame_v1_interface };
const wl_interface* kBufferTypes[] = { &wl_buffer_interface };

const wl_message kSourceRequests[] = { { "destroy", "", kNoTypes } };

// The destructor's row differs between interfaces: 1 here, 0 for a source, 2 for the capture
// manager.
const wl_message kSourceManagerRequests[] = {
    { "create_source", "no", kCreateSourceTypes },
    { "destroy", "", kNoTypes },
};

const wl_message kManagerRequests[] = {
    { "create_session", "nou", kCreateSessionTypes },
    { "create_pointer_cursor_session", "noo", kCreateCursorSessionTypes },
    { "destroy", "", kNoTypes },
};

const wl_message kSessionRequests[] = {
    { "create_frame", "n", kCreateFrameTypes },
    { "destroy", "", kNoTypes },
};

const wl_message kSessionEvents[] = {
    { "buffer_size", "uu", kNoTypes },
    { "shm_format", "u", kNoTypes },
    { "dmabuf_device", "a", kNoTypes },
    { "dmabuf_format", "ua", kNoTypes },
    { "done", "", kNoTypes },
    { "stopped", "", kNoTypes },
};

const wl_message kFrameRequests[] = {
    { "destroy", "", kNoTypes },
    { "attach_buffer", "o", kBufferTypes },
    { "damage_buffer", "iiii", kNoTypes },
    { "capture", "", kNoTypes },
};

const wl_message kFrameEvents[] = {
    { "transform", "u", kNoTypes },
    { "damage", "iiii", kNoTypes },
    { "presentation_time", "uuu", kNoTypes },
    { "ready", "", kNoTypes },
    { "failed", "u", kNoTypes },
};

} // namespace

extern "C" {

// After the name come the version, the count of requests and their table, then the count of events
// and theirs. A row added above needs its count raised here.
const wl_interface ext_image_capture_source_v1_interface
    = { "ext_image_capture_source_v1", 1, 1, kSourceRequests, 0, nullptr };
const wl_interface ext_output_image_capture_source_manager_v1_interface
    = { "ext_output_image_capture_source_manager_v1", 1, 2, kSourceManagerRequests, 0, nullptr };
const wl_interface ext_image_copy_capture_manager_v1_interface
    = { "ext_image_copy_capture_manager_v1", 1, 3, kManagerRequests, 0, nullptr };
const wl_interface ext_image_copy_capture_session_v1_interface
    = { "ext_image_copy_capture_session_v1", 1, 2, kSessionRequests, 6, kSessionEvents };
const wl_interface ext_image_copy_capture_frame_v1_interface
    = { "ext_image_copy_capture_frame_v1", 1, 4, kFrameRequests, 5, kFrameEvents };
}
