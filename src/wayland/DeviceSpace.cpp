/*
 * Works out one device-pixel space around all outputs, in whole-number arithmetic on scales
 * counted in 120ths. Laying a space picks a scale, joins the outputs' places into a box and
 * converts their edges relative to its corner. The last two functions then sort a finished space
 * by the scale each output was given.
 */
#include "DeviceSpace.h"

#include <algorithm>
#include <functional>

namespace lupix::wayland {

int ToDevicePixels(std::int64_t units, std::int64_t scale120)
{
    const std::int64_t product = units * scale120;
    // Integer division truncates towards zero, so negative products are negated around the
    // rounding: -3 units at 180 give -540, then -(600 / 120) = -5.
    const std::int64_t rounded = product >= 0 ? (product + 60) / 120 : -((-product + 60) / 120);
    return static_cast<int>(rounded);
}

std::int64_t ScaleOf(const OutputDevice& output)
{
    const std::int64_t units = output.units.Width();
    if (units <= 0 || output.deviceWidth <= 0)
        return 120;
    return (std::int64_t { output.deviceWidth } * 120 + units / 2) / units;
}

DeviceSpace LayDeviceSpace(std::span<const OutputDevice> outputs)
{
    // Stays 0 without outputs, which the overload never uses because it returns early.
    std::int64_t sharpest = 0;
    for (const OutputDevice& output : outputs)
        sharpest = std::max(sharpest, ScaleOf(output));
    return LayDeviceSpace(outputs, sharpest);
}

DeviceSpace LayDeviceSpace(std::span<const OutputDevice> outputs, std::int64_t scale120)
{
    DeviceSpace space;
    if (outputs.empty())
        return space;
    space.units = outputs.front().units;
    space.scale120 = scale120;
    for (const OutputDevice& output : outputs)
        space.units = raster::Union(space.units, output.units);
    // Each edge is rounded on its own, so that outputs side by side share their seam.
    const auto x = [&](int units) { return ToDevicePixels(std::int64_t { units } - space.units.left, space.scale120); };
    const auto y = [&](int units) { return ToDevicePixels(std::int64_t { units } - space.units.top, space.scale120); };
    space.width = x(space.units.right);
    space.height = y(space.units.bottom);
    // Seams match, but widths can differ by a pixel: at 180, two 853-unit outputs side by side
    // span 0 to 1280 and 1280 to 2559.
    for (const OutputDevice& output : outputs)
        space.outputs.push_back({ output.units,
            { x(output.units.left), y(output.units.top), x(output.units.right), y(output.units.bottom) },
            ScaleOf(output) });
    return space;
}

std::vector<std::int64_t> LowerScales(const DeviceSpace& space)
{
    std::vector<std::int64_t> scales;
    for (const DeviceSpace::Output& output : space.outputs)
        if (output.scale120 < space.scale120
            && std::find(scales.begin(), scales.end(), output.scale120) == scales.end())
            scales.push_back(output.scale120);
    std::sort(scales.begin(), scales.end(), std::greater<> {});
    return scales;
}

DeviceSpace OutputsAt(const DeviceSpace& space, std::int64_t scale120)
{
    DeviceSpace only = space;
    // The box, size and scale stay as they were, so the remaining device rectangles still hold.
    std::erase_if(only.outputs, [scale120](const DeviceSpace::Output& output) { return output.scale120 != scale120; });
    return only;
}

} // namespace lupix::wayland
