/*
 * Keeps one connection to the Wayland compositor and runs it from Qt's event loop. A socket
 * notifier calls Read, which dispatches events to the static listeners; these bind the offered
 * globals and fill in one CompositorOutput per monitor. Requests are only queued by libwayland
 * until Flush sends them, and Sync runs a callback once the compositor has worked through
 * everything sent before it. WhenDescribed chains two such rounds, so that outputs are known
 * before their layout is asked for. Errors from reading or flushing end in Fail, after which Read
 * and Flush do nothing.
 */
#include "CompositorConnection.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace lupix::wayland {

namespace {

// The newest versions whose events the listeners here know.
constexpr std::uint32_t kOutputVersion = 4;
constexpr std::uint32_t kScreencopyVersion = 3;
constexpr std::uint32_t kXdgOutputVersion = 3;
// wl_surface.set_buffer_scale came with version 3 of the compositor's surfaces.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kLayerShellVersion = 4;

// The cast is unchecked: Proxy must be the type that `interface` describes, and `version` must not
// exceed what the compositor offered, which would be a protocol error.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t version)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, version));
}

// `data` is the pointer given when the listener was added, so the output must live as long as its
// proxies can deliver events.
CompositorOutput& OutputOf(void* data) { return *static_cast<CompositorOutput*>(data); }

// Values are stored as they arrive, without waiting for `done`. The empty handlers are needed,
// because libwayland aborts the process when an event arrives for a null one.
const wl_output_listener kOutputListener = {
    .geometry =
        [](void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
            const char*, const char*, std::int32_t transform) {
            OutputOf(data).position = { x, y };
            OutputOf(data).transform = static_cast<std::uint32_t>(transform);
        },
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
            // An output may announce several modes; only the current one describes what it shows.
            if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
                OutputOf(data).modeWidth = width;
                OutputOf(data).modeHeight = height;
            }
        },
    .done = [](void*, wl_output*) {},
    .scale = [](void* data, wl_output*, std::int32_t factor) { OutputOf(data).scale = std::max(1, factor); },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const protocol::XdgOutputListener kXdgOutputListener = {
    .logicalPosition =
        [](void* data, protocol::zxdg_output_v1*, std::int32_t x, std::int32_t y) {
            raster::Rect& logical = OutputOf(data).logical;
            // Position and size are separate events. Moving the rectangle keeps the size it has:
            // with 1920 x 1080 already stored at (0, 0), a position of (2560, 0) gives the right
            // edge 4480 and the bottom edge 1080.
            logical = { x, y, x + static_cast<int>(logical.Width()), y + static_cast<int>(logical.Height()) };
            OutputOf(data).hasLogicalPosition = true;
        },
    .logicalSize =
        [](void* data, protocol::zxdg_output_v1*, std::int32_t width, std::int32_t height) {
            raster::Rect& logical = OutputOf(data).logical;
            logical.right = logical.left + width;
            logical.bottom = logical.top + height;
        },
    .done = [](void*, protocol::zxdg_output_v1*) {},
    .name = [](void*, protocol::zxdg_output_v1*, const char*) {},
    .description = [](void*, protocol::zxdg_output_v1*, const char*) {},
};

// Gives up both proxies but leaves the CompositorOutput itself to its owner. The release request
// exists only from a certain wl_output version on; for older ones just the client's side can be
// destroyed.
void Release(CompositorOutput& output)
{
    if (output.xdgOutput != nullptr)
        protocol::Destroy(output.xdgOutput);
    if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output.output);
    else
        wl_output_destroy(output.output);
}

} // namespace

// Prefers the logical rectangle from xdg-output, and otherwise works one out from the output's own
// position, mode, scale and transform.
raster::Rect CompositorOutput::Place() const
{
    // A size without a position would put the monitor at the origin by mistake, so both must have
    // arrived.
    if (hasLogicalPosition && !logical.IsEmpty())
        return logical;
    // The odd transforms are the quarter turns, flipped or not, which swap the sides: a 3840 x
    // 2160 mode with transform 1 and scale 2 takes 1080 x 1920.
    const bool quarter = (transform & 1) != 0;
    const int width = (quarter ? modeHeight : modeWidth) / scale;
    const int height = (quarter ? modeWidth : modeHeight) / scale;
    return { position.x, position.y, position.x + width, position.y + height };
}

// Returns null and writes `failure` when no connection can be made; otherwise `failure` is left as
// it was.
std::unique_ptr<CompositorConnection> CompositorConnection::Open(std::string& failure)
{
    // A null name lets libwayland choose the display from the environment.
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        const char* named = std::getenv("WAYLAND_DISPLAY");
        failure = "Lupix could not connect to the Wayland compositor ("
            + (named != nullptr ? "WAYLAND_DISPLAY is \"" + std::string(named) + "\""
                                : std::string("WAYLAND_DISPLAY is not set"))
            + ")";
        return nullptr;
    }
    return std::unique_ptr<CompositorConnection>(new CompositorConnection(display));
}

// Only sends the registry request; the globals arrive later, through Read, so the bound members
// are still null when this returns.
CompositorConnection::CompositorConnection(wl_display* display)
    : display_(display)
{
    // Static because libwayland keeps the pointer to the listener and does not copy it.
    static const wl_registry_listener listener
        = { .global = &CompositorConnection::Global, .global_remove = &CompositorConnection::GlobalRemove };
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Read(); });
    // Comes after the notifier is made, since a failing flush ends in Fail, which uses it.
    Flush();
}

// Takes everything down before the disconnect, as proxies must not outlive their display. Syncs
// still pending are dropped without their callbacks being run.
CompositorConnection::~CompositorConnection()
{
    // The notifier goes first, so that it no longer watches a descriptor the disconnect closes.
    notifier_.reset();
    for (const auto& sync : syncs_)
        wl_callback_destroy(sync->callback);
    for (const auto& output : outputs_)
        Release(*output);
    if (xdgOutputs_ != nullptr)
        protocol::Destroy(xdgOutputs_);
    if (fractionalScales_ != nullptr)
        protocol::Destroy(fractionalScales_);
    if (viewporter_ != nullptr)
        protocol::Destroy(viewporter_);
    if (layerShell_ != nullptr) {
        // Before version 3 the shell has no destructor request.
        if (wl_proxy_get_version(protocol::detail::Proxy(layerShell_)) >= 3)
            protocol::Destroy(layerShell_);
        else
            wl_proxy_destroy(protocol::detail::Proxy(layerShell_));
    }
    if (compositor_ != nullptr)
        wl_compositor_destroy(compositor_);
    if (imageCopy_ != nullptr)
        protocol::Destroy(imageCopy_);
    if (outputSources_ != nullptr)
        protocol::Destroy(outputSources_);
    if (screencopy_ != nullptr)
        protocol::Destroy(screencopy_);
    if (shm_ != nullptr)
        wl_shm_destroy(shm_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

// Called for each global the compositor announces. For all but outputs the first offer is kept and
// later ones are ignored. Versions are capped at the lower of what is offered and what is known
// here: an offer of 6 for wl_output is bound as 4, an offer of 2 as 2.
void CompositorConnection::Global(
    void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& self = *static_cast<CompositorConnection*>(data);
    const std::string_view offered(interface);
    if (offered == wl_shm_interface.name && self.shm_ == nullptr) {
        self.shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, 1);
    } else if (offered == zwlr_screencopy_manager_v1_interface.name && self.screencopy_ == nullptr) {
        self.screencopyVersion_ = std::min(version, kScreencopyVersion);
        self.screencopy_ = Bind<protocol::zwlr_screencopy_manager_v1>(
            registry, name, &zwlr_screencopy_manager_v1_interface, self.screencopyVersion_);
    } else if (offered == ext_image_copy_capture_manager_v1_interface.name && self.imageCopy_ == nullptr) {
        self.imageCopy_ = Bind<protocol::ext_image_copy_capture_manager_v1>(
            registry, name, &ext_image_copy_capture_manager_v1_interface, 1);
    } else if (offered == ext_output_image_capture_source_manager_v1_interface.name && self.outputSources_ == nullptr) {
        self.outputSources_ = Bind<protocol::ext_output_image_capture_source_manager_v1>(
            registry, name, &ext_output_image_capture_source_manager_v1_interface, 1);
    } else if (offered == zxdg_output_manager_v1_interface.name && self.xdgOutputs_ == nullptr) {
        self.xdgOutputs_ = Bind<protocol::zxdg_output_manager_v1>(
            registry, name, &zxdg_output_manager_v1_interface, std::min(version, kXdgOutputVersion));
    } else if (offered == wl_compositor_interface.name && self.compositor_ == nullptr && version >= 3) {
        self.compositor_
            = Bind<wl_compositor>(registry, name, &wl_compositor_interface, std::min(version, kCompositorVersion));
    } else if (offered == zwlr_layer_shell_v1_interface.name && self.layerShell_ == nullptr) {
        self.layerShell_ = Bind<protocol::zwlr_layer_shell_v1>(
            registry, name, &zwlr_layer_shell_v1_interface, std::min(version, kLayerShellVersion));
    } else if (offered == wp_viewporter_interface.name && self.viewporter_ == nullptr) {
        self.viewporter_ = Bind<protocol::wp_viewporter>(registry, name, &wp_viewporter_interface, 1);
    } else if (offered == wp_fractional_scale_manager_v1_interface.name && self.fractionalScales_ == nullptr) {
        self.fractionalScales_ = Bind<protocol::wp_fractional_scale_manager_v1>(
            registry, name, &wp_fractional_scale_manager_v1_interface, 1);
    } else if (offered == wl_output_interface.name) {
        auto output = std::make_unique<CompositorOutput>();
        output->name = name;
        output->output = Bind<wl_output>(registry, name, &wl_output_interface, std::min(version, kOutputVersion));
        // The listener keeps this address. It stays valid when the vector grows, because the
        // vector holds pointers and not the outputs themselves.
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        self.outputs_.push_back(std::move(output));
    }
}

// Removal is announced for any kind of global by its number, so a name that matches no output is
// ignored.
void CompositorConnection::GlobalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto& outputs = static_cast<CompositorConnection*>(data)->outputs_;
    const auto gone
        = std::find_if(outputs.begin(), outputs.end(), [name](const auto& output) { return output->name == name; });
    if (gone == outputs.end())
        return;
    // The proxies go before the object that their listeners point to is freed.
    Release(**gone);
    outputs.erase(gone);
}

// Skips outputs already asked about, so it can be called again after more have appeared. Without
// the manager, Place works from the wl_output values.
void CompositorConnection::DescribeNewOutputs()
{
    if (xdgOutputs_ == nullptr)
        return;
    for (const auto& output : outputs_)
        if (output->xdgOutput == nullptr) {
            output->xdgOutput = protocol::GetXdgOutput(xdgOutputs_, output->output);
            protocol::AddListener(output->xdgOutput, &kXdgOutputListener, output.get());
        }
}

void CompositorConnection::WhenDescribed(std::function<void()> then)
{
    // The first answer brings every global and each output's own description; the outputs' places
    // in the layout are asked for then, and come before the second.
    Sync([this, then = std::move(then)]() mutable {
        DescribeNewOutputs();
        Sync(std::move(then));
    });
}

// The compositor handles requests in order, so `then` runs after the events that earlier requests
// brought about. It runs from event dispatch, not from inside this call.
void CompositorConnection::Sync(std::function<void()> then)
{
    static const wl_callback_listener listener = { .done = &CompositorConnection::SyncDone };
    auto pending = std::make_unique<PendingSync>(PendingSync { wl_display_sync(display_), std::move(then) });
    wl_callback_add_listener(pending->callback, &listener, this);
    syncs_.push_back(std::move(pending));
    Flush();
}

void CompositorConnection::SyncDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto& syncs = static_cast<CompositorConnection*>(data)->syncs_;
    const auto done
        = std::find_if(syncs.begin(), syncs.end(), [callback](const auto& sync) { return sync->callback == callback; });
    if (done == syncs.end())
        return;
    // Taken out and its entry erased before the call: `then` may call Sync again, which adds to
    // the same vector and could invalidate `done`.
    std::function<void()> then = std::move((*done)->then);
    wl_callback_destroy(callback);
    syncs.erase(done);
    then();
}

// True means that the connection still stands, not that everything has been sent.
bool CompositorConnection::Flush()
{
    if (failed_)
        return false;
    // A full socket (EAGAIN) keeps the rest for the next flush; the requests here are a few bytes.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        Fail();
        return false;
    }
    return true;
}

void CompositorConnection::Read()
{
    if (failed_)
        return;
    // Reading can be prepared only while the event queue is empty, so events already queued are
    // dispatched first, until it succeeds.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            Fail();
            return;
        }
    }
    // The socket has data (or has closed): this read does not wait.
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
        Fail();
        return;
    }
    // Sends the requests that listeners and sync callbacks made during the dispatch.
    Flush();
}

// Describes the display's recorded error as part of a sentence, or gives an empty string when
// there is none.
std::string CompositorConnection::Broken() const
{
    const int error = wl_display_get_error(display_);
    if (error == 0)
        return {};
    // EPROTO marks an error the compositor itself reported, so the interface and its error code
    // say more than the errno text.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
        return "the compositor refused a request of Lupix's ("
            + std::string(interface != nullptr ? interface->name : "?") + " error " + std::to_string(code) + ")";
    }
    return "the connection to the compositor broke (" + std::string(std::strerror(error)) + ")";
}

void CompositorConnection::Fail()
{
    // Set before onBroken runs, so that calls to Flush or Read from there return at once.
    failed_ = true;
    // A closed socket stays readable and would make the notifier fire over and over.
    notifier_->setEnabled(false);
    if (onBroken) {
        std::string why = Broken();
        // A flush can fail without the display recording an error, which leaves `why` empty.
        onBroken(why.empty() ? "the connection to the compositor broke" : std::move(why));
    }
}

} // namespace lupix::wayland
