#pragma once

#include "capture/PixelLayout.h"
#include "raster/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace lupix::wayland {

// The picture in a buffer of `size` bytes whose rows begin `stride` bytes apart, as screen
// pixels (Bgrx32); none when the buffer is too small for it or the stride too short for a row.
// The one copy of a screen cast's pixels: the buffer goes back to the stream right after.
std::optional<raster::Bitmap> ReadVideoFrame(capture::PixelLayout layout, int width, int height, std::size_t stride,
    const std::uint8_t* bytes, std::size_t size);

} // namespace lupix::wayland
