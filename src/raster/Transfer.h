#pragma once

#include "Bitmap.h"
#include "Surface.h"

#include <cstdint>

// Block, stretch and parallelogram transfers. Every transfer writes only device pixels that
// lie inside the destination bitmap and its clip region, and reads only pixels inside the
// source bitmap: a destination pixel whose source lies outside the source bitmap is left as
// it was. Any coordinates and extents are accepted; none can read or write out of bounds.
// The destination's viewport origin applies to the destination coordinates; a source given
// as a surface has its own origin applied, a source given as a bitmap is addressed in its
// pixels. A source surface whose origin moves (sourceX, sourceY) out of the int range cannot
// be addressed: the transfer draws nothing and returns false, whatever else it is given.
// Source and destination may be the same bitmap.
namespace lupix::raster {

using RasterOperation = std::uint32_t;

inline constexpr RasterOperation SRCCOPY = 0x00CC0020;
inline constexpr RasterOperation NOTSRCCOPY = 0x00330008;

// Copies a width x height block. Returns false for a raster operation other than SRCCOPY and
// NOTSRCCOPY (nothing is drawn); zero or negative extents draw nothing.
bool BitBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX, int sourceY,
    RasterOperation rop);
bool BitBlt(Surface& destination, int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY,
    RasterOperation rop);

// Stretches a source block onto a destination block in the default stretch mode.
//
// Each extent may be negative: the block then runs from the given point leftwards (or
// upwards) and covers [x + width, x), and the axis is mirrored when the destination and
// source extents have opposite signs. So StretchBlt(d, w, 0, -w, h, s, 0, 0, w, h) puts
// the mirror image of [0, w) onto [0, w): column 0 shows source column w - 1.
//
// Which source pixels feed destination pixel i of an axis of n destination and m source
// pixels:
//   enlarging or equal (n >= m): the one pixel floor((2i + 1) * m / (2n)), the source pixel
//     under the destination pixel's centre, so every source pixel becomes a block of
//     n / m pixels (rounded), and block edges fall where MulDiv(k, n, m) puts grid lines;
//   reducing (n < m): the pixels [floor(i * m / n), floor((i + 1) * m / n)), combined by
//     bitwise AND of their bytes (of 8-bit indices for 8-bit sources), so every source pixel
//     is used once and dark detail survives on light ground.
// Source pixels outside the source bitmap take no part; a destination pixel none of whose
// source pixels lies inside is left as it was.
bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop);
bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Surface& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop);

// Maps the source block (sourceX, sourceY, width, height) onto the parallelogram whose
// corners are the images of the block's upper-left, upper-right and lower-left corners,
// points[0..2]. The points are corner positions, not pixel positions: the block's corner
// (0, 0) goes to points[0] and its corner (width, 0) to points[1]. Each destination pixel
// whose centre lies inside the parallelogram takes the source pixel under the centre mapped
// back (exact integer arithmetic), so the quarter turns (points (H, 0), (H, W), (0, 0) and
// (0, W), (0, 0), (H, W)) and the half turn ((W, H), (0, H), (W, 0)) move every pixel
// exactly. A mask is not supported: passing one draws nothing and returns false, as does a
// degenerate parallelogram or an empty block.
bool PlgBlt(Surface& destination, const Point points[3], const Bitmap& source, int sourceX, int sourceY, int width,
    int height, const Bitmap* mask, int maskX, int maskY);
bool PlgBlt(Surface& destination, const Point points[3], const Surface& source, int sourceX, int sourceY, int width,
    int height, const Bitmap* mask, int maskX, int maskY);

} // namespace lupix::raster

namespace lupix::raster::detail {

// The overloads that take a surface as source: transfer(bitmap, x, y) with the source
// surface's bitmap and (sourceX, sourceY) moved by its origin, or false when that leaves the
// int range.
template <class Transfer> bool FromSourceSurface(const Surface& source, int sourceX, int sourceY, Transfer&& transfer)
{
    const std::int64_t deviceX = std::int64_t { sourceX } + source.ViewportOrigin().x;
    const std::int64_t deviceY = std::int64_t { sourceY } + source.ViewportOrigin().y;
    if (deviceX != static_cast<int>(deviceX) || deviceY != static_cast<int>(deviceY))
        return false;
    return transfer(source.Target(), static_cast<int>(deviceX), static_cast<int>(deviceY));
}

} // namespace lupix::raster::detail
