#pragma once

#include "raster/Bitmap.h"

#include <cstdint>

namespace lupix::imaging {

// A picture brought down to fewer pixels by the mean of the pixels each one covers: a grid of
// `width` x `height` pixels laid over `from` (a rectangle of `source`, a Bgrx32 bitmap), each grid
// pixel taking the mean of the source pixels from the floor of its start to the floor of its end
// (at least one), every one of the four bytes on its own, rounded half up. Where the source has
// a whole number of pixels per grid pixel, say 2 x 2, the blocks never share a pixel, so a
// picture that was enlarged by copying each pixel into such a block comes back exactly. Parts of
// `from` off the source count as nothing; a grid pixel with nothing under it is zero.
struct AreaGrid {
    raster::Rect from;
    int width = 0;
    int height = 0;
};

// Writes `part` of the grid (grid coordinates, inside it) at `pixels`, rows `stride` bytes apart.
void WriteAreaMean(
    const raster::Bitmap& source, const AreaGrid& grid, std::uint8_t* pixels, int stride, const raster::Rect& part);

// The whole of `source` as a Bgrx32 bitmap of `width` x `height`.
raster::Bitmap AreaMean(const raster::Bitmap& source, int width, int height);

} // namespace lupix::imaging
