#pragma once

#include "PixelLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lupix::wayland {

// One picture of a monitor: `width` x `height` pixels, row by row, each 0xFFRRGGBB.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The picture in a buffer of `size` bytes whose rows begin `stride` bytes apart; none when the
// buffer is too small for it or the stride too short for a row.
std::optional<VideoFrame> ReadVideoFrame(
    PixelLayout layout, int width, int height, std::size_t stride, const std::uint8_t* bytes, std::size_t size);

} // namespace lupix::wayland
