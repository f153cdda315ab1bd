#pragma once

#include "lens/DeviceScale.h"
#include "raster/Geometry.h"

#include <vector>

namespace lupix::wayland {

// The monitors as the compositor lays them out, in the coordinates of its layout. In a
// physical layout those are device pixels, and a monitor at scale 2 spans twice as many of
// them as it has session units; in a logical layout they are the session's units on every
// monitor, whatever its scale.
struct DisplayLayout {
    enum class Units { DevicePixels, SessionUnits };
    struct Monitor {
        raster::Rect area;
        double scale = 1;
    };
    Units units = Units::DevicePixels;
    std::vector<Monitor> monitors;
};

// How many of the X screen's pixels one session unit spans at `onRoot`, a point of the X
// screen whose monitors lie in `rootBox`. Xwayland's screen lies over a physical layout pixel
// for pixel, so there it is the scale of the monitor under the point. Over a logical layout
// the X screen is the layout enlarged alike on every monitor: by the largest scale where
// Xwayland draws at it (X programs are then told to scale themselves), by nothing where the
// compositor enlarges X windows itself; the X screen's width against the layout's says which.
// 1 when no monitor is known.
lens::DeviceScale XScreenScale(const DisplayLayout& layout, raster::Point onRoot, const raster::Rect& rootBox);

} // namespace lupix::wayland
