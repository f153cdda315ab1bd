#include "OutputPixels.h"

#include <algorithm>
#include <cstring>

namespace lupix::wayland {

namespace {

// Where buffer pixel `index` of `count` starts along an axis of `length` space pixels.
int SourceStart(int index, int count, std::int64_t length) { return static_cast<int>(index * length / count); }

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
    const std::int64_t length[2] = { device.Width(), device.Height() };
    for (int y = part.top; y < part.bottom; ++y) {
        const int top = std::max(device.top + SourceStart(y, height, length[1]), spaceBounds.top);
        const int bottom = std::min(
            device.top + std::max(SourceStart(y + 1, height, length[1]), SourceStart(y, height, length[1]) + 1),
            spaceBounds.bottom);
        std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride + part.left * 4;
        for (int x = part.left; x < part.right; ++x, out += 4) {
            const int left = std::max(device.left + SourceStart(x, width, length[0]), spaceBounds.left);
            const int right = std::min(
                device.left + std::max(SourceStart(x + 1, width, length[0]), SourceStart(x, width, length[0]) + 1),
                spaceBounds.right);
            std::uint32_t sum[4] = {};
            for (int v = top; v < bottom; ++v) {
                const std::uint8_t* in = space.ScanLine(v) + left * 4;
                for (int u = left; u < right; ++u, in += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += in[c];
            }
            // Premultiplied pixels average as they are; nothing of the space under it is clear.
            const std::uint32_t count = left < right && top < bottom ? std::uint32_t(right - left) * (bottom - top) : 0;
            for (int c = 0; c < 4; ++c)
                out[c] = count == 0 ? 0 : static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

} // namespace lupix::wayland
