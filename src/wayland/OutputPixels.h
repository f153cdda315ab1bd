#pragma once

#include "raster/Bitmap.h"

#include <cstdint>

namespace lupix::wayland {

// How an output's buffer takes its pixels from the device space (a bitmap whose four bytes a
// pixel are premultiplied ARGB8888, alpha in the Bgrx32 format's unused byte): the output's
// rectangle in the space, brought to the buffer's size.
struct OutputPixels {
    raster::Rect device; // the output's rectangle in the space
    int width = 0; // the buffer's
    int height = 0;
    // The output is at the space's scale: its pixels are the space's, copied; else each one is
    // the mean of the space's pixels under it (a space at 2 over an output at 1, say).
    bool oneToOne = true;

    // The part of the buffer that `changed` (space coordinates) draws on; empty when none.
    raster::Rect BufferPart(const raster::Rect& changed) const;
    // Writes `part` of the buffer at `pixels` (rows `stride` bytes apart) from `space`; buffer
    // pixels with nothing of the space under them are transparent.
    void Write(const raster::Bitmap& space, std::uint8_t* pixels, int stride, const raster::Rect& part) const;
};

} // namespace lupix::wayland
