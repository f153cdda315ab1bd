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
}

namespace e2e {

namespace {

// The events' numbers, in each protocol's order.
enum FrameEvent : std::uint32_t { kBuffer = 0, kFlags = 1, kReady = 2, kFailed = 3, kBufferDone = 6 };
enum XdgOutputEvent : std::uint32_t { kLogicalPosition = 0, kLogicalSize = 1 };

using OutputData = StandInCompositor::OutputGlobal;

void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

struct FrameRequests {
    void (*copy)(wl_client*, wl_resource*, wl_resource*);
    void (*destroy)(wl_client*, wl_resource*);
    void (*copyWithDamage)(wl_client*, wl_resource*, wl_resource*);
};
void CopyFrame(wl_client* client, wl_resource* frame, wl_resource* buffer)
{
    const auto* data = static_cast<const OutputData*>(wl_resource_get_user_data(frame));
    data->compositor->Copy(client, data->index, frame, buffer);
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
        auto* data = static_cast<OutputData*>(wl_resource_get_user_data(output));
        wl_resource* frame
            = wl_resource_create(client, &zwlr_screencopy_frame_v1_interface, wl_resource_get_version(manager), id);
        wl_resource_set_implementation(frame, &kFrameRequests, data, nullptr);
        const StandInCompositor::Output& shown = data->compositor->Outputs()[static_cast<std::size_t>(data->index)];
        wl_resource_post_event(frame, kBuffer, std::uint32_t { WL_SHM_FORMAT_XRGB8888 },
            static_cast<std::uint32_t>(shown.bufferWidth), static_cast<std::uint32_t>(shown.bufferHeight),
            static_cast<std::uint32_t>(shown.bufferWidth * 4));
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
        const gdi::Rect& place = data->compositor->Outputs()[static_cast<std::size_t>(data->index)].logical;
        wl_resource_post_event(xdgOutput, kLogicalPosition, place.left, place.top);
        wl_resource_post_event(xdgOutput, kLogicalSize, static_cast<std::int32_t>(place.Width()),
            static_cast<std::int32_t>(place.Height()));
    },
};

struct wl_output_interface kOutputRequests = { DestroyResource };

} // namespace

StandInCompositor::StandInCompositor(std::vector<Output> outputs, bool offersScreencopy, Copying copying)
    : outputs_(std::move(outputs))
    , copying_(copying)
    , display_(wl_display_create())
{
    const char* name = wl_display_add_socket_auto(display_);
    if (name == nullptr)
        throw std::runtime_error("the stand-in compositor has no socket (is XDG_RUNTIME_DIR set?)");
    socketName_ = name;
    wl_display_init_shm(display_);
    for (int index = 0; index < static_cast<int>(outputs_.size()); ++index) {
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
                wl_output_send_scale(resource, shown.bufferWidth / static_cast<int>(shown.logical.Width()));
                wl_output_send_done(resource);
            });
    }
    wl_global_create(display_, &zxdg_output_manager_v1_interface, 3, nullptr,
        [](wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
            wl_resource* resource
                = wl_resource_create(client, &zxdg_output_manager_v1_interface, static_cast<int>(version), id);
            wl_resource_set_implementation(resource, &kXdgOutputManagerRequests, nullptr, nullptr);
        });
    if (offersScreencopy)
        wl_global_create(display_, &zwlr_screencopy_manager_v1_interface, 3, nullptr,
            [](wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
                wl_resource* resource
                    = wl_resource_create(client, &zwlr_screencopy_manager_v1_interface, static_cast<int>(version), id);
                wl_resource_set_implementation(resource, &kScreencopyRequests, nullptr, nullptr);
            });
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    notifier_ = std::make_unique<QSocketNotifier>(wl_event_loop_get_fd(loop), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, loop] {
        wl_event_loop_dispatch(loop, 0);
        wl_display_flush_clients(display_);
    });
}

StandInCompositor::~StandInCompositor()
{
    notifier_.reset();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
}

gdi::ColorRef StandInCompositor::Colour(int output, int x, int y)
{
    return { static_cast<std::uint8_t>(100 + 50 * output), static_cast<std::uint8_t>(10 * y),
        static_cast<std::uint8_t>(10 * x) };
}

void StandInCompositor::Copy(wl_client* client, int output, void* frameResource, void* bufferResource)
{
    ++copies_;
    auto* frame = static_cast<wl_resource*>(frameResource);
    switch (copying_) {
    case Copying::Silent:
        return;
    case Copying::Fails:
        wl_resource_post_event(frame, kFailed);
        return;
    case Copying::Disconnects:
        // Once for all of the press's frames, and not from inside the client's own request.
        if (!cuttingOff_) {
            cuttingOff_ = true;
            QTimer::singleShot(0, [this, client] {
                wl_client_destroy(client);
                cuttingOff_ = false;
            });
        }
        return;
    case Copying::Answers:
        break;
    }
    wl_shm_buffer* buffer = wl_shm_buffer_get(static_cast<wl_resource*>(bufferResource));
    const Output& shown = outputs_[static_cast<std::size_t>(output)];
    wl_shm_buffer_begin_access(buffer);
    auto* pixels = static_cast<std::uint8_t*>(wl_shm_buffer_get_data(buffer));
    const int stride = wl_shm_buffer_get_stride(buffer);
    for (int y = 0; y < shown.bufferHeight; ++y) {
        std::uint8_t* row
            = pixels + static_cast<std::ptrdiff_t>(shown.yInverted ? shown.bufferHeight - 1 - y : y) * stride;
        for (int x = 0; x < shown.bufferWidth; ++x) {
            const gdi::ColorRef colour = Colour(output, x, y);
            row[4 * x] = colour.blue;
            row[4 * x + 1] = colour.green;
            row[4 * x + 2] = colour.red;
            row[4 * x + 3] = 0xff;
        }
    }
    wl_shm_buffer_end_access(buffer);
    wl_resource_post_event(frame, kFlags, std::uint32_t { shown.yInverted ? 1U : 0U });
    wl_resource_post_event(frame, kReady, 0U, 0U, 0U);
}

} // namespace e2e
