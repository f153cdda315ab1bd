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
// premultiplied ARGB8888 (clear where nothing is shown), and a surface on each output that the
// picture may reach.
class OverlayLayer {
public:
    // `outputs` go with `space.outputs`, one for one; only those whose rectangle meets `reach`
    // get a surface.
    OverlayLayer(CompositorConnection& connection, const DeviceSpace& space,
        std::span<const CompositorOutput* const> outputs, const raster::Rect& reach, OverlaySurface::Events events);

    const DeviceSpace& Space() const { return space_; }
    // Every surface has shown its first picture.
    bool Shown() const;

    // `screen`'s pixels inside `shape`, opaque, and clear elsewhere, over `part` of the space
    // (all in space coordinates); then shown.
    void PaintInside(const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& part);
    // `picture` at `place`, clear where it is `transparent`, and the rest catching the mouse;
    // then shown. For a layer that shows nothing else.
    void PaintKept(const raster::Rect& place, const raster::Bitmap& picture, raster::ColorRef transparent);

private:
    void Changed(const raster::Rect& part);

    DeviceSpace space_;
    // Its own allocation, so that the surfaces' reference to it stays put.
    std::unique_ptr<raster::Bitmap> pixels_;
    std::vector<std::unique_ptr<OverlaySurface>> surfaces_;
};

} // namespace lupix::wayland
