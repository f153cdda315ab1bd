#include "DisplayLayout.h"

namespace lupix::wayland {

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
    return lens::DeviceScale::OfRatio(double(rootBox.Width()) / layoutBox.Width());
}

} // namespace lupix::wayland
