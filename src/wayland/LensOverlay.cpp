#include "LensOverlay.h"

#include <QMetaObject>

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
    lens_.reset();
    kept_.reset();
}

DeviceSpace LensOverlay::Space() const
{
    std::vector<OutputDevice> devices;
    for (const CompositorOutput* output : DescribedOutputs(*connection_))
        devices.push_back(DeviceOf(*output));
    return LayDeviceSpace(devices);
}

std::unique_ptr<OverlayLayer> LensOverlay::MakeLayer(const DeviceSpace& space, const raster::Rect& reach, bool lens)
{
    const std::vector<const CompositorOutput*> outputs = DescribedOutputs(*connection_);
    OverlaySurface::Events events;
    events.failed = [this](std::string why) { Fail(std::move(why)); };
    events.closed = [this] { SurfaceClosed(); };
    if (lens)
        events.shown = [this] {
            if (shownTold_ || lens_ == nullptr || !lens_->Shown())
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

void LensOverlay::Show(const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& /*changed*/)
{
    if (failed_)
        return;
    // A screen of another size comes after the outputs changed: the layer is made afresh.
    if (lens_ != nullptr && (screen.Width() != lens_->Space().width || screen.Height() != lens_->Space().height))
        DropLens();
    if (lens_ != nullptr && !lens_->HasSurfaces()) {
        // The first Show since Hide, over the outputs as they are now: the layer's pixels and
        // buffers serve again while the space is the same.
        if (lens_->Space() == Space())
            lens_->MakeSurfaces(DescribedOutputs(*connection_));
        else
            DropLens();
    }
    if (lens_ == nullptr) {
        const DeviceSpace space = Space();
        // A lens drawn for outputs that changed since: the next press draws for the new ones.
        if (space.outputs.empty() || screen.Width() != space.width || screen.Height() != space.height)
            return;
        lens_ = MakeLayer(space, { 0, 0, space.width, space.height }, true);
        if (lens_ == nullptr)
            return;
    }
    // The layer's pixels are clear but inside the last shape drawn, whatever the screen holds
    // elsewhere: the new shape is drawn and the last one cleared, and nothing else.
    const raster::Rect part = raster::Union(shapeBounds_, shape.Bounds());
    shapeBounds_ = shape.Bounds();
    lens_->PaintInside(screen, shape, part);
    connection_->Flush();
}

void LensOverlay::Hide()
{
    if (lens_ != nullptr)
        lens_->DropSurfaces();
    shownTold_ = false;
    connection_->Flush();
    // An output that came since is described by the next Show.
    connection_->WhenDescribed([] {});
}

void LensOverlay::DropLens()
{
    lens_.reset();
    shapeBounds_ = {};
}

void LensOverlay::ShowKept(const raster::Rect& place, const raster::Bitmap& picture, raster::ColorRef transparent)
{
    if (failed_)
        return;
    kept_.reset();
    const DeviceSpace space = Space();
    if (space.outputs.empty())
        return;
    kept_ = MakeLayer(space, place, false);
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
        const OverlayLayer* layer = lens_ != nullptr && lens_->HasSurfaces() ? lens_.get() : kept_.get();
        if (layer == nullptr || layer->Space() == Space()) {
            Fail("the compositor closed the lens on an output");
            return;
        }
        DropLens();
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
