/*
 * A small Wayland server that runs inside the test's own Qt event loop and offers made-up outputs
 * to be captured through wlr-screencopy and, if asked, ext-image-copy-capture. Each object a
 * client makes carries the OutputGlobal of its output as user data, handed on from output to
 * source to session to frame, so a copy request finds its picture. Both protocols end in Take,
 * which counts the request and says how to respond, and in Fill, which paints the client's buffer.
 * As the server only moves when Qt dispatches events, a client that blocks the same thread gets no
 * answer.
 */
#include "StandInCompositor.h"

#include <QSocketNotifier>
#include <QTimer>

#include <stdexcept>

#include <wayland-server.h>

// The protocols' tables, shared with the client side (written from the same descriptions).
extern "C" {
extern const struct wl_interface zwlr_screencopy_manager_v1_interface;
extern const struct wl_interface zwlr_screencopy_frame_v1_interface;
extern const struct wl_interface zxdg_output_manager_v1_interface;
extern const struct wl_interface zxdg_output_v1_interface;
extern const struct wl_interface ext_image_capture_source_v1_interface;
extern const struct wl_interface ext_output_image_capture_source_manager_v1_interface;
extern const struct wl_interface ext_image_copy_capture_manager_v1_interface;
extern const struct wl_interface ext_image_copy_capture_session_v1_interface;
extern const struct wl_interface ext_image_copy_capture_frame_v1_interface;
}

namespace e2e {

namespace {

// The events' numbers, in each protocol's order.
enum FrameEvent : std::uint32_t { kBuffer = 0, kFlags = 1, kReady = 2, kFailed = 3, kBufferDone = 6 };
// These are opcodes, the event's place in its interface. wl_resource_post_event reads its variable
// arguments by that event's signature, so number, argument count and argument types must all
// agree.
enum XdgOutputEvent : std::uint32_t { kLogicalPosition = 0, kLogicalSize = 1 };
enum SessionEvent : std::uint32_t { kBufferSize = 0, kShmFormat = 1, kSessionDone = 4 };
enum CaptureFrameEvent : std::uint32_t { kTransform = 0, kCaptureReady = 3, kCaptureFailed = 4 };

using OutputData = StandInCompositor::OutputGlobal;

// Serves as the destroy request of many interfaces. Destroying the resource also runs its
// destructor callback, where one was set.
void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// libwayland calls a request by its position in such a table, so the fields of this and the other
// request structs must keep the protocol's order; the names do not matter to it.
struct FrameRequests {
    void (*copy)(wl_client*, wl_resource*, wl_resource*);
    void (*destroy)(wl_client*, wl_resource*);
    void (*copyWithDamage)(wl_client*, wl_resource*, wl_resource*);
};
const StandInCompositor::Output& OutputOf(const OutputData& data)
{
    return data.compositor->Outputs()[static_cast<std::size_t>(data.index)];
}

// Answers a screencopy frame's copy request, with or without damage. The picture is painted before
// the ready event goes out, since the client may read the buffer as soon as it hears that.
void CopyFrame(wl_client* client, wl_resource* frame, wl_resource* buffer)
{
    const auto* data = static_cast<const OutputData*>(wl_resource_get_user_data(frame));
    switch (data->compositor->Take(client, false)) {
    case StandInCompositor::Copying::Answers:
        data->compositor->Fill(data->index, buffer);
        wl_resource_post_event(frame, kFlags, std::uint32_t { OutputOf(*data).yInverted ? 1U : 0U });
        wl_resource_post_event(frame, kReady, 0U, 0U, 0U);
        return;
    case StandInCompositor::Copying::Fails:
        wl_resource_post_event(frame, kFailed);
        return;
    // No event is sent, so the client is left waiting; when it is to be disconnected, Take has
    // already arranged that.
    default:
        return;
    }
}
const FrameRequests kFrameRequests = { CopyFrame, DestroyResource, CopyFrame };

struct ScreencopyRequests {
    void (*captureOutput)(wl_client*, wl_resource*, std::uint32_t, std::int32_t, wl_resource*);
    void (*captureOutputRegion)(wl_client*, wl_resource*, std::uint32_t, std::int32_t, wl_resource*, std::int32_t,
        std::int32_t, std::int32_t, std::int32_t);
    void (*destroy)(wl_client*, wl_resource*);
};
const ScreencopyRequests kScreencopyRequests = {
    [](wl_client* client, wl_resource* manager, std::uint32_t id, std::int32_t, wl_resource* output) {
        // The user data set when the client bound the output; the compositor owns it, so the frame
        // gets no destructor.
        auto* data = static_cast<OutputData*>(wl_resource_get_user_data(output));
        wl_resource* frame
            = wl_resource_create(client, &zwlr_screencopy_frame_v1_interface, wl_resource_get_version(manager), id);
        wl_resource_set_implementation(frame, &kFrameRequests, data, nullptr);
        const StandInCompositor::Output& shown = OutputOf(*data);
        // The last value is the row length in bytes. For a width of 640 it is 2560, or 2556 with
        // ShortRows, one pixel too short for the width announced beside it.
        wl_resource_post_event(frame, kBuffer, std::uint32_t { WL_SHM_FORMAT_XRGB8888 },
            static_cast<std::uint32_t>(shown.bufferWidth), static_cast<std::uint32_t>(shown.bufferHeight),
            static_cast<std::uint32_t>((shown.bufferWidth - (data->compositor->ShortRows() ? 1 : 0)) * 4));
        wl_resource_post_event(frame, kBufferDone);
    },
    [](wl_client*, wl_resource*, std::uint32_t, std::int32_t, wl_resource*, std::int32_t, std::int32_t, std::int32_t,
        std::int32_t) {},
    DestroyResource,
};

struct XdgOutputManagerRequests {
    void (*destroy)(wl_client*, wl_resource*);
    void (*getXdgOutput)(wl_client*, wl_resource*, std::uint32_t, wl_resource*);
};
struct XdgOutputRequests {
    void (*destroy)(wl_client*, wl_resource*);
};
const XdgOutputRequests kXdgOutputRequests = { DestroyResource };
const XdgOutputManagerRequests kXdgOutputManagerRequests = {
    DestroyResource,
    [](wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource* output) {
        const auto* data = static_cast<const OutputData*>(wl_resource_get_user_data(output));
        wl_resource* xdgOutput
            = wl_resource_create(client, &zxdg_output_v1_interface, wl_resource_get_version(manager), id);
        wl_resource_set_implementation(xdgOutput, &kXdgOutputRequests, nullptr, nullptr);
        // The place in the layout's units, which differs from the buffer's pixel size when the
        // output is scaled.
        const lupix::raster::Rect& place = data->compositor->Outputs()[static_cast<std::size_t>(data->index)].logical;
        wl_resource_post_event(xdgOutput, kLogicalPosition, place.left, place.top);
        wl_resource_post_event(xdgOutput, kLogicalSize, static_cast<std::int32_t>(place.Width()),
            static_cast<std::int32_t>(place.Height()));
    },
};

// The word struct is needed: wl_output_interface is also the name of the variable that describes
// the protocol interface, and the plain name would mean that one.
struct wl_output_interface kOutputRequests = { DestroyResource };

// ext-image-copy-capture: an output's source, a session on it, one frame of the session.
struct CaptureFrame {
    const OutputData* output;
    // Null until the client attaches a buffer; capture then paints into it.
    wl_resource* buffer = nullptr;
};
struct CaptureFrameRequests {
    void (*destroy)(wl_client*, wl_resource*);
    void (*attachBuffer)(wl_client*, wl_resource*, wl_resource*);
    void (*damageBuffer)(wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    void (*capture)(wl_client*, wl_resource*);
};
const CaptureFrameRequests kCaptureFrameRequests = {
    DestroyResource,
    [](wl_client*, wl_resource* frame, wl_resource* buffer) {
        // Attaching only remembers the buffer. Nothing is written before the capture request.
        static_cast<CaptureFrame*>(wl_resource_get_user_data(frame))->buffer = buffer;
    },
    [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](wl_client* client, wl_resource* resource) {
        const auto& frame = *static_cast<CaptureFrame*>(wl_resource_get_user_data(resource));
        switch (frame.output->compositor->Take(client, true)) {
        case StandInCompositor::Copying::Answers:
            frame.output->compositor->Fill(frame.output->index, frame.buffer);
            // Rows bottom first are the picture flipped upside down.
            wl_resource_post_event(resource, kTransform,
                std::uint32_t {
                    OutputOf(*frame.output).yInverted ? WL_OUTPUT_TRANSFORM_FLIPPED_180 : WL_OUTPUT_TRANSFORM_NORMAL });
            // Ready comes last, after the pixels and the transform, as it tells the client that
            // the frame is complete.
            wl_resource_post_event(resource, kCaptureReady);
            return;
        case StandInCompositor::Copying::Fails:
            wl_resource_post_event(resource, kCaptureFailed, 0U);
            return;
        default:
            return;
        }
    },
};

struct SessionRequests {
    void (*createFrame)(wl_client*, wl_resource*, std::uint32_t);
    void (*destroy)(wl_client*, wl_resource*);
};
const SessionRequests kSessionRequests = {
    [](wl_client* client, wl_resource* session, std::uint32_t id) {
        // Each frame has state of its own, unlike the screencopy frames, because buffer and
        // capture arrive in separate requests. The resource owns it: the callback deletes it both
        // on a destroy request and when the client is cut off.
        wl_resource* frame = wl_resource_create(client, &ext_image_copy_capture_frame_v1_interface, 1, id);
        wl_resource_set_implementation(frame, &kCaptureFrameRequests,
            new CaptureFrame { static_cast<const OutputData*>(wl_resource_get_user_data(session)) },
            [](wl_resource* gone) { delete static_cast<CaptureFrame*>(wl_resource_get_user_data(gone)); });
    },
    DestroyResource,
};

struct ImageCopyRequests {
    void (*createSession)(wl_client*, wl_resource*, std::uint32_t, wl_resource*, std::uint32_t);
    void (*createPointerCursorSession)(wl_client*, wl_resource*, std::uint32_t, wl_resource*, wl_resource*);
    void (*destroy)(wl_client*, wl_resource*);
};
const ImageCopyRequests kImageCopyRequests = {
    [](wl_client* client, wl_resource*, std::uint32_t id, wl_resource* source, std::uint32_t) {
        // The source carries the same OutputGlobal as the output it was made from.
        auto* output = static_cast<OutputData*>(wl_resource_get_user_data(source));
        wl_resource* session = wl_resource_create(client, &ext_image_copy_capture_session_v1_interface, 1, id);
        wl_resource_set_implementation(session, &kSessionRequests, output, nullptr);
        // A format the client cannot read first: it must choose the one it can.
        wl_resource_post_event(session, kShmFormat, std::uint32_t { WL_SHM_FORMAT_RGB565 });
        wl_resource_post_event(session, kShmFormat, std::uint32_t { WL_SHM_FORMAT_XRGB8888 });
        wl_resource_post_event(session, kBufferSize, static_cast<std::uint32_t>(OutputOf(*output).bufferWidth),
            static_cast<std::uint32_t>(OutputOf(*output).bufferHeight));
        // Closes the list of formats and sizes; until then the client cannot know that it has them
        // all.
        wl_resource_post_event(session, kSessionDone);
    },
    [](wl_client*, wl_resource*, std::uint32_t, wl_resource*, wl_resource*) {},
    DestroyResource,
};

struct SourceRequests {
    void (*destroy)(wl_client*, wl_resource*);
};
const SourceRequests kSourceRequests = { DestroyResource };
struct SourceManagerRequests {
    void (*createSource)(wl_client*, wl_resource*, std::uint32_t, wl_resource*);
    void (*destroy)(wl_client*, wl_resource*);
};
const SourceManagerRequests kSourceManagerRequests = {
    [](wl_client* client, wl_resource*, std::uint32_t id, wl_resource* output) {
        wl_resource* source = wl_resource_create(client, &ext_image_capture_source_v1_interface, 1, id);
        // Hands the output's OutputGlobal on to the source, where createSession looks for it.
        wl_resource_set_implementation(source, &kSourceRequests, wl_resource_get_user_data(output), nullptr);
    },
    DestroyResource,
};

// A global whose objects answer with `requests`.
template <const wl_interface* Interface, typename Requests>
void Offer(wl_display* display, int version, const Requests* requests)
{
    // The bind callback is a plain C function pointer, so the lambda can capture nothing: the
    // interface comes in as a template argument and the request table through the data pointer.
    // The const_cast only fits that void pointer; the table is not written to.
    wl_global_create(display, Interface, version, const_cast<Requests*>(requests),
        [](wl_client* client, void* data, std::uint32_t bound, std::uint32_t id) {
            // Made at the version the client bound, which may be lower than the one offered.
            wl_resource* resource = wl_resource_create(client, Interface, static_cast<int>(bound), id);
            wl_resource_set_implementation(resource, data, nullptr, nullptr);
        });
}

} // namespace

StandInCompositor::StandInCompositor(std::vector<Output> outputs, Offers offers, Copying copying)
    : outputs_(std::move(outputs))
    , copying_(copying)
    , display_(wl_display_create())
{
    // Picks a free socket name in XDG_RUNTIME_DIR, which must therefore be set before the
    // compositor is made.
    const char* name = wl_display_add_socket_auto(display_);
    if (name == nullptr)
        throw std::runtime_error("the stand-in compositor has no socket (is XDG_RUNTIME_DIR set?)");
    socketName_ = name;
    // Without the wl_shm global a client could not make the shared-memory buffers that Fill writes
    // to.
    wl_display_init_shm(display_);
    for (int index = 0; index < static_cast<int>(outputs_.size()); ++index) {
        // libwayland keeps the bare pointer, so each entry is allocated by itself: its address
        // stays the same while the vector grows.
        globals_.push_back(std::make_unique<OutputGlobal>(OutputGlobal { this, index }));
        wl_global_create(display_, &wl_output_interface, 3, globals_.back().get(),
            [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                auto* output = static_cast<OutputData*>(data);
                wl_resource* resource = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
                wl_resource_set_implementation(resource, &kOutputRequests, output, nullptr);
                const Output& shown = output->compositor->Outputs()[static_cast<std::size_t>(output->index)];
                wl_output_send_geometry(resource, shown.logical.left, shown.logical.top, 0, 0, 0, "stand-in", "output",
                    WL_OUTPUT_TRANSFORM_NORMAL);
                wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, shown.bufferWidth, shown.bufferHeight, 60000);
                // A whole number: a buffer 1280 wide on a logical width of 640 gives 2, and any
                // fraction is dropped. The logical width must not be 0.
                wl_output_send_scale(resource, shown.bufferWidth / static_cast<int>(shown.logical.Width()));
                wl_output_send_done(resource);
            });
    }
    Offer<&zxdg_output_manager_v1_interface>(display_, 3, &kXdgOutputManagerRequests);
    // Screencopy is offered along with the newer protocol too, so with BothProtocols the client
    // has a choice to make.
    if (offers != Offers::Nothing)
        Offer<&zwlr_screencopy_manager_v1_interface>(display_, 3, &kScreencopyRequests);
    if (offers == Offers::BothProtocols) {
        Offer<&ext_image_copy_capture_manager_v1_interface>(display_, 1, &kImageCopyRequests);
        Offer<&ext_output_image_capture_source_manager_v1_interface>(display_, 1, &kSourceManagerRequests);
    }
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    // libwayland's event loop has one descriptor that becomes readable when any client or timer
    // needs attention, which lets Qt watch it like a socket.
    notifier_ = std::make_unique<QSocketNotifier>(wl_event_loop_get_fd(loop), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, loop] {
        // A timeout of 0 handles what is there and returns, so Qt's loop is never held up.
        wl_event_loop_dispatch(loop, 0);
        // Posted events wait in each client's buffer; flushing sends them now, before Qt goes back
        // to waiting.
        wl_display_flush_clients(display_);
    });
}

StandInCompositor::~StandInCompositor()
{
    // The notifier goes first, as it watches a descriptor of the display's loop. The clients go
    // before the display, because wl_display_destroy does not destroy them; their resources still
    // point at globals_, which outlives this body.
    notifier_.reset();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
}

// Makes a pixel tell its output and position: output 1 at x 3, y 2 is red 150, green 20, blue 30.
// The casts wrap at 256, so x 26 gives blue 4 and the pattern repeats every 128 pixels.
lupix::raster::ColorRef StandInCompositor::Colour(int output, int x, int y)
{
    return { static_cast<std::uint8_t>(100 + 50 * output), static_cast<std::uint8_t>(10 * y),
        static_cast<std::uint8_t>(10 * x) };
}

StandInCompositor::Copying StandInCompositor::Take(wl_client* client, bool throughImageCopy)
{
    // Counted before the outcome is chosen, so copies that fail or go unanswered count as well.
    ++(throughImageCopy ? imageCopyCaptures_ : screencopyCopies_);
    if (copying_ == Copying::Disconnects && !cuttingOff_) {
        // Once for all of the press's frames, and not from inside the client's own request.
        cuttingOff_ = true;
        // Runs once Qt's loop has control again. Destroying the client here and now would free the
        // resources that the calling request handler still uses, and a second queued call would
        // destroy the same client twice.
        QTimer::singleShot(0, [this, client] {
            wl_client_destroy(client);
            cuttingOff_ = false;
        });
    }
    return copying_;
}

void StandInCompositor::Fill(int output, void* bufferResource) const
{
    wl_shm_buffer* buffer = wl_shm_buffer_get(static_cast<wl_resource*>(bufferResource));
    const Output& shown = outputs_[static_cast<std::size_t>(output)];
    // Between begin and end, libwayland catches the fault that arises if the client has shrunk the
    // memory behind its pool.
    wl_shm_buffer_begin_access(buffer);
    auto* pixels = static_cast<std::uint8_t*>(wl_shm_buffer_get_data(buffer));
    // The row length is the one the client gave its buffer, not the one announced to it.
    const int stride = wl_shm_buffer_get_stride(buffer);
    for (int y = 0; y < shown.bufferHeight; ++y) {
        // With yInverted the rows go in from the bottom: of 720 rows, picture row 0 lands in
        // buffer row 719.
        std::uint8_t* row
            = pixels + static_cast<std::ptrdiff_t>(shown.yInverted ? shown.bufferHeight - 1 - y : y) * stride;
        for (int x = 0; x < shown.bufferWidth; ++x) {
            const lupix::raster::ColorRef colour = Colour(output, x, y);
            // XRGB8888 is defined as a little-endian 32-bit value, so in memory blue comes first
            // and the unused byte last.
            row[4 * x] = colour.blue;
            row[4 * x + 1] = colour.green;
            row[4 * x + 2] = colour.red;
            row[4 * x + 3] = 0xff;
        }
    }
    wl_shm_buffer_end_access(buffer);
}

} // namespace e2e
