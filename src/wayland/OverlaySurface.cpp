/*
 * Shows one output's part of the shared bitmap on a layer surface. The constructor commits without
 * a buffer, the compositor answers with a configure, and only then can Resize shape the buffers
 * and Draw attach one. Draw is the single way to the screen: changes, new sizes and returned
 * buffers all end there, and needed_ remembers a picture that could not be drawn yet. Once failed_
 * is set, by a failure or by the compositor closing the surface, nothing more is drawn.
 */
#include "OverlaySurface.h"

#include <algorithm>

namespace lupix::wayland {

OverlaySurface::OverlaySurface(CompositorConnection& connection, const CompositorOutput& output,
    const DeviceSpace::Output& place, std::int64_t atScale, const raster::Bitmap& space, OutputBuffers& buffers,
    Events events)
    : connection_(connection)
    , place_(place)
    , spaceScale120_(atScale)
    , space_(space)
    , buffers_(buffers)
    , events_(std::move(events))
    , scale120_(place.scale120)
    , bufferScale_(std::max(1, output.scale))
{
    // A picture that found no free buffer is tried again when one comes back; with nothing
    // pending, Draw returns at once.
    buffers_.onReleased = [this] { Draw(); };
    surface_ = wl_compositor_create_surface(connection_.Compositor());
    if (connection_.Viewporter() != nullptr)
        viewport_ = protocol::GetViewport(connection_.Viewporter(), surface_);
    // A fractional scale is of use only with a viewport, which maps a buffer of any size onto the
    // logical size. Without one, only the output's whole-number scale can be set.
    if (connection_.FractionalScales() != nullptr && viewport_ != nullptr) {
        static const protocol::FractionalScaleListener listener = {
            .preferredScale
            = [](void* data, protocol::wp_fractional_scale_v1*,
                  std::uint32_t scale120) { static_cast<OverlaySurface*>(data)->PreferScale(scale120); },
        };
        fractionalScale_ = protocol::GetFractionalScale(connection_.FractionalScales(), surface_);
        protocol::AddListener(fractionalScale_, &listener, this);
    }
    static const protocol::LayerSurfaceListener listener = {
        .configure
        = [](void* data, protocol::zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
              std::uint32_t height) { static_cast<OverlaySurface*>(data)->Configure(serial, width, height); },
        .closed =
            [](void* data, protocol::zwlr_layer_surface_v1*) {
                auto* surface = static_cast<OverlaySurface*>(data);
                if (surface->failed_)
                    return;
                // Set before the owner is told, so that closing is reported once and no later
                // event draws.
                surface->failed_ = true;
                if (surface->events_.closed)
                    surface->events_.closed();
            },
    };
    layerSurface_ = protocol::GetLayerSurface(
        connection_.LayerShell(), surface_, output.output, protocol::kLayerOverlay, "lupix-lens");
    protocol::AddListener(layerSurface_, &listener, this);
    protocol::SetAnchor(layerSurface_, protocol::kAnchorAllEdges);
    // With -1 the surface is not moved aside for panels that reserve an edge, so it covers the
    // whole output.
    protocol::SetExclusiveZone(layerSurface_, -1);
    protocol::SetKeyboardInteractivity(layerSurface_, protocol::kKeyboardInteractivityNone);
    // catching_ is still empty, which gives an empty region and lets the mouse through. Left
    // unset, the input region would be the whole surface.
    ApplyInput();
    // The first commit, with no buffer, asks for the first configure.
    wl_surface_commit(surface_);
    connection_.Flush();
}

OverlaySurface::~OverlaySurface()
{
    // A callback still pending would otherwise call into the destroyed object.
    if (frame_ != nullptr)
        wl_callback_destroy(frame_);
    // The role object has to go before its wl_surface, which is destroyed last.
    protocol::Destroy(layerSurface_);
    if (fractionalScale_ != nullptr)
        protocol::Destroy(fractionalScale_);
    if (viewport_ != nullptr)
        protocol::Destroy(viewport_);
    wl_surface_destroy(surface_);
    // The buffers outlive the surface, and the hook holds a pointer to it.
    buffers_.onReleased = nullptr;
    connection_.Flush();
}

void OverlaySurface::Changed(const raster::Rect& changed)
{
    // Before the compositor has configured the surface it may need its first picture.
    if (!buffers_.Lack(changed) && logicalWidth_ != 0)
        return;
    needed_ = true;
    Draw();
}

// Only notes the region; Draw applies it just before a commit, so the picture and the area that
// catches the mouse change together.
void OverlaySurface::SetInput(std::span<const raster::Rect> catching)
{
    catching_.assign(catching.begin(), catching.end());
    inputChanged_ = true;
    needed_ = true;
}

void OverlaySurface::Configure(std::uint32_t serial, std::uint32_t width, std::uint32_t height)
{
    // The acknowledgement must precede the commit that answers this configure, which Draw may make
    // below.
    protocol::AckConfigure(layerSurface_, serial);
    // Anchored to all four edges, the surface is the output's size; a compositor that leaves
    // the size to the client gets that too.
    const int logicalWidth = width != 0 ? static_cast<int>(width) : static_cast<int>(place_.units.Width());
    const int logicalHeight = height != 0 ? static_cast<int>(height) : static_cast<int>(place_.units.Height());
    if (logicalWidth != logicalWidth_ || logicalHeight != logicalHeight_) {
        logicalWidth_ = logicalWidth;
        logicalHeight_ = logicalHeight;
        Resize();
        return;
    }
    // At an unchanged size this draws only if a picture is still pending.
    Draw();
}

void OverlaySurface::PreferScale(std::uint32_t scale120)
{
    if (scale120 == 0 || scale120 == scale120_)
        return;
    scale120_ = scale120;
    // Before the first configure there is no size to scale; the value is kept and used by the
    // Resize that Configure calls.
    if (logicalWidth_ != 0)
        Resize();
}

void OverlaySurface::Resize()
{
    // Both scales are in 120ths: an output scale of 2 without a viewport gives 240. When the
    // result equals the space's own scale, pixels are copied one to one; otherwise they are
    // averaged.
    const std::int64_t scale = viewport_ != nullptr ? scale120_ : std::int64_t { bufferScale_ } * 120;
    buffers_.Shape({ place_.device, ToDevicePixels(logicalWidth_, scale), ToDevicePixels(logicalHeight_, scale),
        scale == spaceScale120_ });
    if (viewport_ != nullptr)
        protocol::SetDestination(viewport_, logicalWidth_, logicalHeight_);
    else
        wl_surface_set_buffer_scale(surface_, bufferScale_);
    // A picture shown at the old size is shown again at the new one.
    needed_ = needed_ || attached_;
    wholeDamage_ = true;
    Draw();
}

void OverlaySurface::Draw()
{
    if (!needed_ || failed_ || logicalWidth_ == 0)
        return;
    std::string failure;
    OutputBuffers::Slot* slot = buffers_.Free(failure);
    // No slot and no failure text means that the buffers are all still with the compositor.
    // needed_ stays set, so the release hook draws later.
    if (slot == nullptr) {
        if (!failure.empty())
            Fail(failure);
        return; // drawn when the compositor gives one back
    }
    const raster::Rect part = buffers_.Draw(*slot, space_);
    attached_ = true;
    if (inputChanged_)
        ApplyInput();
    wl_surface_attach(surface_, slot->buffer->Buffer(), 0, 0);
    // A buffer new to the surface, or at a new size, is shown whole, whatever it lacked.
    const raster::Rect damage
        = wholeDamage_ ? raster::Rect { 0, 0, buffers_.Pixels().width, buffers_.Pixels().height } : part;
    wholeDamage_ = false;
    if (wl_surface_get_version(surface_) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface_, damage.left, damage.top, static_cast<std::int32_t>(damage.Width()),
            static_cast<std::int32_t>(damage.Height()));
    else
        wl_surface_damage(surface_, 0, 0, logicalWidth_, logicalHeight_); // before damage in buffer pixels
    // Asked for once, with the first picture, and before the commit, since a frame request belongs
    // to the commit that follows it.
    if (!shown_ && frame_ == nullptr) {
        static const wl_callback_listener listener = {
            .done =
                [](void* data, wl_callback* callback, std::uint32_t) {
                    auto& self = *static_cast<OverlaySurface*>(data);
                    wl_callback_destroy(callback);
                    // Cleared because the callback has just been destroyed; the destructor would
                    // otherwise destroy it again.
                    self.frame_ = nullptr;
                    self.shown_ = true;
                    if (self.events_.shown)
                        self.events_.shown();
                },
        };
        frame_ = wl_surface_frame(surface_);
        wl_callback_add_listener(frame_, &listener, this);
    }
    wl_surface_commit(surface_);
    needed_ = false;
    connection_.Flush();
}

void OverlaySurface::ApplyInput()
{
    // Surface coordinates are the layout's units from the output's corner.
    const std::int64_t deviceWidth = std::max<std::int64_t>(1, place_.device.Width());
    // At least 1, so that an empty rectangle cannot cause a division by zero.
    const std::int64_t deviceHeight = std::max<std::int64_t>(1, place_.device.Height());
    const auto unitX = [&](int x, bool up) {
        const std::int64_t offset = (std::int64_t { x } - place_.device.left) * place_.units.Width();
        return static_cast<std::int32_t>((offset + (up ? deviceWidth - 1 : 0)) / deviceWidth);
    };
    const auto unitY = [&](int y, bool up) {
        const std::int64_t offset = (std::int64_t { y } - place_.device.top) * place_.units.Height();
        return static_cast<std::int32_t>((offset + (up ? deviceHeight - 1 : 0)) / deviceHeight);
    };
    wl_region* region = wl_compositor_create_region(connection_.Compositor());
    for (const raster::Rect& rect : catching_) {
        const raster::Rect inside = raster::Intersect(rect, place_.device);
        if (inside.IsEmpty())
            continue;
        // Starts round down and ends round up, so that no shown pixel is left out. With 1920
        // device pixels over 1280 units, pixels 100 to 200 become units 66 to 134, a width of 68.
        // The offsets cannot be negative after the intersection, so the plain division is a floor.
        const std::int32_t left = unitX(inside.left, false);
        const std::int32_t top = unitY(inside.top, false);
        wl_region_add(region, left, top, unitX(inside.right, true) - left, unitY(inside.bottom, true) - top);
    }
    wl_surface_set_input_region(surface_, region);
    // The compositor takes a copy of the region, so it can go at once; the copy takes effect at
    // the next commit.
    wl_region_destroy(region);
    inputChanged_ = false;
}

void OverlaySurface::Fail(std::string why)
{
    // Only the first failure is told, and none after the surface was closed.
    if (failed_)
        return;
    failed_ = true;
    if (events_.failed)
        events_.failed(std::move(why));
}

} // namespace lupix::wayland
