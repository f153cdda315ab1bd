#pragma once

#include "CompositorConnection.h"
#include "DeviceSpace.h"
#include "OverlaySurface.h"

#include "raster/Bitmap.h"
#include "raster/Region.h"

#include <memory>
#include <span>
#include <vector>

namespace lupix::wayland {

// A picture over the device space on the compositor's overlay layer: the space's pixels,
// premultiplied ARGB8888 (clear where nothing is shown), each output's buffers, and a surface on
// each output that the picture may reach. The surfaces may go and come again while the pixels
// and the buffers stay, so that showing the picture again costs only what changed.
class OverlayLayer {
public:
    // `outputs` go with `space.outputs`, one for one; only those whose rectangle meets `reach`
    // get a surface.
    OverlayLayer(CompositorConnection& connection, const DeviceSpace& space,
        std::span<const CompositorOutput* const> outputs, const raster::Rect& reach, OverlaySurface::Events events);

    const DeviceSpace& Space() const { return space_; }
    // Every surface has shown its first picture.
    bool Shown() const;
    bool HasSurfaces() const { return !surfaces_.empty(); }
    // The surfaces go: nothing of the layer is left on any output.
    void DropSurfaces();
    // Surfaces again, on `outputs` (as for the constructor, over the same space), showing
    // nothing until the next paint.
    void MakeSurfaces(std::span<const CompositorOutput* const> outputs);

    // `screen`'s pixels inside `shape`, opaque, and clear elsewhere, over `part` of the space
    // (all in space coordinates); then shown.
    void PaintInside(const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& part);
    // `picture` at `place`, clear where it is `transparent`, and the rest catching the mouse;
    // then shown. For a layer that shows nothing else.
    void PaintKept(const raster::Rect& place, const raster::Bitmap& picture, raster::ColorRef transparent);

private:
    void Changed(const raster::Rect& part);

    CompositorConnection& connection_;
    DeviceSpace space_;
    raster::Rect reach_;
    OverlaySurface::Events events_;
    // Their own allocations, so that the surfaces' references to them stay put; they go after
    // the surfaces.
    std::unique_ptr<raster::Bitmap> pixels_;
    std::vector<std::unique_ptr<OutputBuffers>> buffers_; // one for each of the space's outputs
    std::vector<std::unique_ptr<OverlaySurface>> surfaces_;
};

} // namespace lupix::wayland
