#include "DisplayLayout.h"

#include <algorithm>
#include <cmath>

namespace lupix::wayland {

namespace {

// How far the X screen's width may lie from the layout's times a scale, as a fraction: a
// monitor's width in session units is rounded to a whole number.
constexpr double kRoundingSlack = 0.01;

} // namespace

lens::DeviceScale XScreenScale(const DisplayLayout& layout, raster::Point onRoot, const raster::Rect& rootBox)
{
    if (layout.monitors.empty())
        return {};
    if (layout.units == DisplayLayout::Units::DevicePixels) {
        for (const DisplayLayout::Monitor& monitor : layout.monitors)
            if (monitor.area.Contains(onRoot))
                return lens::DeviceScale::OfRatio(monitor.scale);
        return {};
    }
    raster::Rect layoutBox {};
    for (const DisplayLayout::Monitor& monitor : layout.monitors)
        layoutBox = raster::Union(layoutBox, monitor.area);
    if (layoutBox.IsEmpty() || rootBox.IsEmpty())
        return {};
    // Both widths are whole pixels, so at 1.5 the ratio is 1280 / 853: the scale it rounds is
    // the largest monitor's, or 1.
    const double ratio = double(rootBox.Width()) / layoutBox.Width();
    double largest = 1;
    for (const DisplayLayout::Monitor& monitor : layout.monitors)
        largest = std::max(largest, monitor.scale);
    for (const double scale : { largest, 1.0 })
        if (std::abs(ratio - scale) < kRoundingSlack * scale)
            return lens::DeviceScale::OfRatio(scale);
    return lens::DeviceScale::OfRatio(ratio);
}

} // namespace lupix::wayland
