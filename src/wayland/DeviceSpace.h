#pragma once

#include "raster/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lupix::wayland {

// Where the lens is drawn: the box around every output's place, in the compositor's layout
// units, times `scale120` (device pixels per unit in 1/120ths, the largest of the outputs'),
// with each output's rectangle in it. Device pixel (0, 0) is the box's top-left corner.
struct DeviceSpace {
    std::int64_t scale120 = 120;
    raster::Rect units; // the box around the outputs' places (layout units)
    int width = 0, height = 0; // device pixels of the whole space
    struct Output {
        raster::Rect units; // the output's place in the layout
        raster::Rect device; // its rectangle in the space
        std::int64_t scale120; // its own device pixels per unit
        friend bool operator==(const Output&, const Output&) = default;
    };
    std::vector<Output> outputs; // in the order they were given

    friend bool operator==(const DeviceSpace&, const DeviceSpace&) = default;
};

// One output as the compositor describes it: its place in the layout and its device pixels
// (the current mode, turned as the output is).
struct OutputDevice {
    raster::Rect units;
    int deviceWidth = 0;
    int deviceHeight = 0;
};

// `units` layout units at `scale120`, rounded half away from zero: a surface's buffer size for
// its logical size, and the edges of the outputs in the space.
int ToDevicePixels(std::int64_t units, std::int64_t scale120);

// An output's scale: its device width over its width in the layout, in 1/120ths (180 for a
// 1280-pixel output 853 units wide). 120 for an output that has no size yet.
std::int64_t ScaleOf(const OutputDevice& output);

// The space around `outputs`; an empty space (0 x 0, no outputs) for none.
DeviceSpace LayDeviceSpace(std::span<const OutputDevice> outputs);
// The same box at `scale120` instead of the sharpest output's: where the outputs at that scale
// have their own pixels.
DeviceSpace LayDeviceSpace(std::span<const OutputDevice> outputs, std::int64_t scale120);

// The outputs' scales below the space's, each once, sharpest first: the scales that get views
// of their own.
std::vector<std::int64_t> LowerScales(const DeviceSpace& space);
// `space` with only its outputs at `scale120`.
DeviceSpace OutputsAt(const DeviceSpace& space, std::int64_t scale120);

} // namespace lupix::wayland
