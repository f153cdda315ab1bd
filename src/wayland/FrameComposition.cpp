/*
 * Lays the monitors' frames into one bitmap at a common scale, found in a first pass because each
 * place depends on it. A second pass describes each frame by pointer, without copying its pixels,
 * and ComposeScreen builds the result from those descriptions.
 */
#include "FrameComposition.h"

#include "OutputComposition.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace lupix::wayland {

namespace {

// A frame's pixels, 0xFFRRGGBB words, as the wl_shm format of their bytes in memory.
constexpr ShmFormat kFramePixels
    = std::endian::native == std::endian::little ? ShmFormat::Xrgb8888 : ShmFormat::Bgrx8888;

// The frame's pixels per unit of its place's width.
double ScaleOf(const PlacedFrame& placed)
{
    return placed.width > 0 ? double(placed.frame->width) / placed.width : 1.0;
}

int Scaled(int units, double scale) { return int(std::lround(units * scale)); }

} // namespace

raster::Bitmap ComposeFrames(std::span<const PlacedFrame> frames)
{
    // Starting at 1 keeps the layout from shrinking when pictures have fewer pixels than units.
    double scale = 1.0;
    for (const PlacedFrame& placed : frames) {
        // Must come before ScaleOf, which reads through the pointer.
        if (placed.frame == nullptr)
            throw std::invalid_argument("a monitor without a picture");
        scale = std::max(scale, ScaleOf(placed));
    }
    std::vector<OutputPicture> pictures;
    for (const PlacedFrame& placed : frames) {
        const VideoFrame& frame = *placed.frame;
        const int width = placed.width > 0 ? placed.width : frame.width;
        const int height = placed.height > 0 ? placed.height : frame.height;
        // Both edges are scaled, not the size, so that a monitor starting where another ends gets
        // the same rounded edge.
        const raster::Rect place { Scaled(placed.position.x, scale), Scaled(placed.position.y, scale),
            Scaled(placed.position.x + width, scale), Scaled(placed.position.y + height, scale) };
        pictures.push_back({ reinterpret_cast<const std::uint8_t*>(frame.pixels.data()), frame.width, frame.height,
            frame.width * 4, static_cast<std::uint32_t>(kFramePixels), false, 0, place });
    }
    return ComposeScreen(pictures);
}

bool ComposesAsItIs(std::span<const PlacedFrame> frames)
{
    if (frames.size() != 1 || frames.front().frame == nullptr)
        return false;
    const PlacedFrame& placed = frames.front();
    // A 2560x1440 picture on 1280x720 units has scale 2, and 720 * 2 matches its height; on
    // 1280x800 the 1600 does not.
    return placed.width <= 0 || Scaled(placed.height, ScaleOf(placed)) == placed.frame->height;
}

} // namespace lupix::wayland
