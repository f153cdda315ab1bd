#include "OutputPixels.h"

#include "imaging/AreaMean.h"

#include <algorithm>
#include <cstring>

namespace lupix::wayland {

namespace {

// Where the space's pixel `index` (from the output's edge) lies in a buffer of `count` pixels
// along an axis of `length` space pixels; `roundUp` for the end of a range.
int BufferEdge(std::int64_t index, int count, std::int64_t length, bool roundUp)
{
    return static_cast<int>((index * count + (roundUp ? length - 1 : 0)) / length);
}

} // namespace

raster::Rect OutputPixels::BufferPart(const raster::Rect& changed) const
{
    const raster::Rect inside = raster::Intersect(changed, device);
    if (inside.IsEmpty() || width <= 0 || height <= 0)
        return {};
    if (oneToOne)
        return raster::Intersect({ inside.left - device.left, inside.top - device.top, inside.right - device.left,
                                     inside.bottom - device.top },
            { 0, 0, width, height });
    // A buffer pixel takes the space's pixels from the floor of its start to the ceiling of its
    // end: one more on each side holds every pixel that reaches into the change.
    const raster::Rect part { BufferEdge(inside.left - device.left, width, device.Width(), false) - 1,
        BufferEdge(inside.top - device.top, height, device.Height(), false) - 1,
        BufferEdge(inside.right - device.left, width, device.Width(), true) + 1,
        BufferEdge(inside.bottom - device.top, height, device.Height(), true) + 1 };
    return raster::Intersect(part, { 0, 0, width, height });
}

void OutputPixels::Write(const raster::Bitmap& space, std::uint8_t* pixels, int stride, const raster::Rect& part) const
{
    const raster::Rect spaceBounds = space.Bounds();
    if (oneToOne) {
        for (int y = part.top; y < part.bottom; ++y) {
            std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            std::memset(row + part.left * 4, 0, static_cast<std::size_t>(part.Width()) * 4);
            const int spaceY = device.top + y;
            if (spaceY < spaceBounds.top || spaceY >= spaceBounds.bottom)
                continue;
            const int left = std::max(part.left + device.left, spaceBounds.left);
            const int right = std::min(part.right + device.left, spaceBounds.right);
            if (left < right)
                std::memcpy(row + (left - device.left) * 4, space.ScanLine(spaceY) + left * 4,
                    static_cast<std::size_t>(right - left) * 4);
        }
        return;
    }
    // Premultiplied pixels average as they are; nothing of the space under a pixel is clear.
    imaging::WriteAreaMean(space, { device, width, height }, pixels, stride, part);
}

} // namespace lupix::wayland
