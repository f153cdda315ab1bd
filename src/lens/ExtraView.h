#pragma once

#include "DeviceScale.h"
#include "raster/Gdi.h"

#include <cstdint>

namespace lupix::lens {

// How a point of the screen surface lies on another picture of the same screen with fewer
// pixels: each coordinate times viewPixels / surfacePixels, rounded down, so that a surface
// pixel lands on the view pixel it lies in.
struct ViewRatio {
    std::int64_t viewPixels = 1;
    std::int64_t surfacePixels = 1;

    constexpr int Of(int coordinate) const
    {
        const std::int64_t product = std::int64_t { coordinate } * viewPixels;
        const std::int64_t quotient = product / surfacePixels;
        return static_cast<int>(quotient * surfacePixels > product ? quotient - 1 : quotient);
    }
    constexpr raster::Point Of(raster::Point point) const { return { Of(point.x), Of(point.y) }; }
};

static_assert(ViewRatio { 1, 2 }.Of(7) == 3 && ViewRatio { 1, 2 }.Of(-1) == -1 && ViewRatio { 2, 3 }.Of(3) == 2);

// The whole screen once more, at a lower scale than the screen surface's, for monitors at that
// scale, which show its pixels one for one: the lens is drawn on it as well, at its own scale,
// so that on those monitors the lens is made of their own pixels.
struct ExtraView {
    raster::Surface* surface = nullptr;
    DeviceScale scale;
    ViewRatio ratio;
};

} // namespace lupix::lens
