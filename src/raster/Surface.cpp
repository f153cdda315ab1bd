/*
 * Changes a surface's drawing state; the pen, brush and mix calls return the old value, so a
 * caller can restore it.
 */
#include "Surface.h"

namespace lupix::raster {

Pen SelectObject(Surface& surface, const Pen& pen)
{
    Pen previous = surface.pen_;
    surface.pen_ = pen;
    return previous;
}

Brush SelectObject(Surface& surface, const Brush& brush)
{
    Brush previous = surface.brush_;
    surface.brush_ = brush;
    return previous;
}

RegionKind SelectObject(Surface& surface, const Region& region) { return SelectClipRgn(surface, &region); }

RegionKind SelectClipRgn(Surface& surface, const Region* region)
{
    if (region == nullptr) {
        // Dropping the region also drops any room ReserveClipRgn made in it.
        surface.clip_.reset();
        return RegionKind::Simple;
    }
    // With a clip already set, this assigns into the existing region instead of constructing a new
    // one, which is what lets reserved room be used again.
    surface.clip_ = *region;
    return region->Kind();
}

void ReserveClipRgn(Surface& surface, std::size_t bands, std::size_t spans)
{
    if (surface.clip_)
        surface.clip_->Reserve(bands, spans);
}

bool SetViewportOrgEx(Surface& surface, int x, int y, Point* previous)
{
    if (previous != nullptr)
        *previous = surface.viewportOrigin_;
    surface.viewportOrigin_ = { x, y };
    return true;
}

LineMix SetROP2(Surface& surface, LineMix mix)
{
    LineMix previous = surface.Mix();
    surface.SetMix(mix);
    return previous;
}

MapMode GetMapMode(const Surface&) { return MapMode::Text; }

MapMode SetMapMode(Surface&, MapMode) { return MapMode::Text; }

} // namespace lupix::raster
