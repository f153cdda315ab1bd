#include "LensOverlay.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <stdexcept>

namespace lupix::wayland {

namespace {

using namespace std::chrono_literals;

constexpr auto kDescribing = 2s;

// Reads the connection until the compositor has described its outputs, for at most `patience`.
bool AwaitDescribed(CompositorConnection& connection, std::chrono::milliseconds patience)
{
    bool described = false;
    connection.WhenDescribed([&described] { described = true; });
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!described && connection.Broken().empty()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms || !connection.Flush())
            return false;
        pollfd socket { connection.Descriptor(), POLLIN, 0 };
        if (poll(&socket, 1, static_cast<int>(left.count())) > 0)
            connection.Read();
    }
    return described;
}

OutputDevice DeviceOf(const CompositorOutput& output)
{
    const bool quarter = (output.transform & 1) != 0;
    return { output.Place(), quarter ? output.modeHeight : output.modeWidth,
        quarter ? output.modeWidth : output.modeHeight };
}

// The outputs that have told their place and mode, in the connection's order: the space's.
std::vector<const CompositorOutput*> DescribedOutputs(const CompositorConnection& connection)
{
    std::vector<const CompositorOutput*> outputs;
    for (const auto& output : connection.Outputs())
        if (!output->Place().IsEmpty() && output->modeWidth > 0 && output->modeHeight > 0)
            outputs.push_back(output.get());
    return outputs;
}

std::vector<OutputDevice> DevicesOf(std::span<const CompositorOutput* const> outputs)
{
    std::vector<OutputDevice> devices;
    for (const CompositorOutput* output : outputs)
        devices.push_back(DeviceOf(*output));
    return devices;
}

// The outputs of `outputs` (one for each of `space.outputs`) at `scale120`.
std::vector<const CompositorOutput*> CompositorOutputsAt(
    const DeviceSpace& space, std::span<const CompositorOutput* const> outputs, std::int64_t scale120)
{
    std::vector<const CompositorOutput*> at;
    for (std::size_t index = 0; index < space.outputs.size() && index < outputs.size(); ++index)
        if (space.outputs[index].scale120 == scale120)
            at.push_back(outputs[index]);
    return at;
}

} // namespace

std::unique_ptr<LensOverlay> LensOverlay::Open(std::string& failure)
{
    std::unique_ptr<CompositorConnection> connection = CompositorConnection::Open(failure);
    if (connection == nullptr)
        return nullptr;
    if (!AwaitDescribed(*connection, kDescribing)) {
        const std::string broken = connection->Broken();
        failure = broken.empty() ? "the compositor did not describe its outputs in time" : broken;
        return nullptr;
    }
    if (connection->LayerShell() == nullptr || connection->Compositor() == nullptr || connection->Shm() == nullptr) {
        failure = "the compositor offers no overlay layer";
        return nullptr;
    }
    return std::unique_ptr<LensOverlay>(new LensOverlay(std::move(connection)));
}

LensOverlay::LensOverlay(std::unique_ptr<CompositorConnection> connection)
    : connection_(std::move(connection))
{
    connection_->onBroken = [this](std::string why) { Fail(std::move(why)); };
}

LensOverlay::~LensOverlay()
{
    // The surfaces go before the connection they were made on.
    lens_.clear();
    kept_.reset();
}

DeviceSpace LensOverlay::Space() const { return LayDeviceSpace(DevicesOf(DescribedOutputs(*connection_))); }

std::vector<DeviceSpace> LensOverlay::Views() const
{
    const std::vector<OutputDevice> devices = DevicesOf(DescribedOutputs(*connection_));
    std::vector<DeviceSpace> views;
    for (const std::int64_t scale120 : LowerScales(LayDeviceSpace(devices)))
        views.push_back(LayDeviceSpace(devices, scale120));
    return views;
}

DeviceSpace LensOverlay::PlaneSpace(std::size_t plane) const
{
    if (plane == 0)
        return Space();
    const std::vector<DeviceSpace> views = Views();
    return plane - 1 < views.size() ? views[plane - 1] : DeviceSpace {};
}

bool LensOverlay::LensShown() const
{
    return !lens_.empty()
        && std::all_of(lens_.begin(), lens_.end(), [](const Plane& plane) { return plane.layer->Shown(); });
}

std::unique_ptr<OverlayLayer> LensOverlay::MakeLayer(
    const DeviceSpace& space, std::span<const CompositorOutput* const> outputs, const raster::Rect& reach, bool lens)
{
    OverlaySurface::Events events;
    events.failed = [this](std::string why) { Fail(std::move(why)); };
    events.closed = [this] { SurfaceClosed(); };
    if (lens)
        events.shown = [this] {
            if (shownTold_ || !LensShown())
                return;
            shownTold_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (onShown)
                        onShown();
                },
                Qt::QueuedConnection);
        };
    try {
        return std::make_unique<OverlayLayer>(*connection_, space, outputs, reach, std::move(events));
    } catch (const std::length_error&) {
        // Outputs far apart in the layout make a box larger than any picture Lupix holds.
        Fail("the outputs' device space, " + std::to_string(space.width) + " x " + std::to_string(space.height)
            + " pixels, is too large");
        return nullptr;
    }
}

bool LensOverlay::LensUp() const { return !lens_.empty() && lens_.front().layer->HasSurfaces(); }

bool LensOverlay::MakeLensLayers()
{
    const std::vector<const CompositorOutput*> outputs = DescribedOutputs(*connection_);
    const std::vector<OutputDevice> devices = DevicesOf(outputs);
    const DeviceSpace space = LayDeviceSpace(devices);
    if (space.outputs.empty())
        return false;
    std::vector<std::int64_t> scales = LowerScales(space);
    scales.insert(scales.begin(), space.scale120);
    // The layers' pixels and buffers serve again while the outputs are the same.
    const bool again = lens_.size() == scales.size() && lensSpace_ == space;
    if (!again)
        lens_.clear();
    for (std::size_t index = 0; index < scales.size(); ++index) {
        const DeviceSpace at = LayDeviceSpace(devices, scales[index]);
        const std::vector<const CompositorOutput*> on = CompositorOutputsAt(at, outputs, scales[index]);
        if (again) {
            lens_[index].layer->MakeSurfaces(on);
            continue;
        }
        std::unique_ptr<OverlayLayer> layer
            = MakeLayer(OutputsAt(at, scales[index]), on, { 0, 0, at.width, at.height }, true);
        if (layer == nullptr) {
            lens_.clear();
            return false;
        }
        lens_.push_back({ std::move(layer), {}, {}, false });
    }
    lensSpace_ = space;
    return true;
}

void LensOverlay::Show(const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& changed)
{
    // A screen of another size comes after the outputs changed: the surfaces are made afresh.
    if (!lens_.empty()
        && (screen.Width() != lens_.front().layer->Space().width
            || screen.Height() != lens_.front().layer->Space().height))
        lens_.clear();
    ShowOn(0, screen, shape, changed);
}

void LensOverlay::ShowView(
    std::size_t view, const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& changed)
{
    ShowOn(view + 1, screen, shape, changed);
}

void LensOverlay::ShowOn(
    std::size_t plane, const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& changed)
{
    if (failed_)
        return;
    if (!LensUp()) {
        // A lens drawn for outputs that changed since: the next press draws for the new ones.
        const DeviceSpace space = PlaneSpace(plane);
        if (space.outputs.empty() || screen.Width() != space.width || screen.Height() != space.height
            || !MakeLensLayers())
            return;
    }
    if (plane >= lens_.size())
        return;
    Plane& on = lens_[plane];
    const DeviceSpace& space = on.layer->Space();
    if (screen.Width() != space.width || screen.Height() != space.height)
        return;
    // The layer's pixels are clear but inside the last shape drawn, whatever the screen holds
    // elsewhere: a new shape is drawn and the last one cleared. A shape that stays (the whole
    // space, spotlit) needs only what the frame drew, not the whole space again every frame.
    const bool sameShape = on.drawn && shape.Bounds() == on.shapeBounds && shape == on.shape;
    const raster::Rect part
        = sameShape ? changed : raster::Union(raster::Union(on.shapeBounds, shape.Bounds()), changed);
    on.shapeBounds = shape.Bounds();
    if (!sameShape)
        on.shape = shape;
    on.drawn = true;
    on.layer->PaintInside(screen, shape, part);
    connection_->Flush();
}

void LensOverlay::Hide()
{
    for (Plane& plane : lens_) {
        plane.layer->DropSurfaces();
        // The next press's first picture is drawn over its shape's box whatever its shape.
        plane.drawn = false;
    }
    shownTold_ = false;
    connection_->Flush();
    // An output that came since is described by the next Show.
    connection_->WhenDescribed([] {});
}

void LensOverlay::ShowKept(const raster::Rect& place, const raster::Bitmap& picture, raster::ColorRef transparent)
{
    if (failed_)
        return;
    kept_.reset();
    const std::vector<const CompositorOutput*> outputs = DescribedOutputs(*connection_);
    const DeviceSpace space = LayDeviceSpace(DevicesOf(outputs));
    if (space.outputs.empty())
        return;
    // The kept lens is drawn at the space's scale alone: outputs below it show its mean.
    kept_ = MakeLayer(space, outputs, place, false);
    if (kept_ == nullptr)
        return;
    kept_->PaintKept(place, picture, transparent);
    connection_->Flush();
}

void LensOverlay::HideKept()
{
    kept_.reset();
    connection_->Flush();
}

// A compositor closes a layer surface when its output goes (unplugged, switched off), and when it
// will not show it. Once the compositor has told all about its outputs, the first leaves a space
// other than the layers': the layers go, and the next picture is shown over the outputs as they
// are then. The second fails the overlay.
void LensOverlay::SurfaceClosed()
{
    connection_->WhenDescribed([this] {
        const DeviceSpace* made = LensUp() ? &lensSpace_ : kept_ != nullptr ? &kept_->Space() : nullptr;
        if (made == nullptr || *made == Space()) {
            Fail("the compositor closed the lens on an output");
            return;
        }
        lens_.clear();
        kept_.reset();
        shownTold_ = false;
    });
}

void LensOverlay::Fail(std::string why)
{
    if (failed_)
        return;
    failed_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, why = std::move(why)] {
            if (onFailed)
                onFailed(why);
        },
        Qt::QueuedConnection);
}

} // namespace lupix::wayland
