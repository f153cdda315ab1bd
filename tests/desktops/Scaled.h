#pragma once

#include "raster/Geometry.h"

namespace e2e {

// A point of a 1920 x 1080 screen at the same place on `output`, whose size may differ: the
// scenarios name their places on the largest desktop, and every desktop runs them where they
// fall on its own screen (an edge stays at the edge).
inline lupix::raster::Point Scaled(const lupix::raster::Rect& output, lupix::raster::Point on1080p)
{
    return { static_cast<int>(output.left + on1080p.x * output.Width() / 1920),
        static_cast<int>(output.top + on1080p.y * output.Height() / 1080) };
}

} // namespace e2e
