#pragma once

#include "raster/Bitmap.h"

#include <cstdint>
#include <span>

namespace lupix::capture {

// A wl_shm pixel format: the DRM four-character code, except for the two that the core
// protocol numbers 0 and 1.
enum class ShmFormat : std::uint32_t {
    Argb8888 = 0,
    Xrgb8888 = 1,
    Xbgr8888 = 0x34324258,
    Abgr8888 = 0x34324241,
    Rgbx8888 = 0x34325852,
    Rgba8888 = 0x34324152,
    Bgrx8888 = 0x34325842,
    Bgra8888 = 0x34324142,
    Rgb888 = 0x34324752,
    Bgr888 = 0x34324742,
    Xrgb2101010 = 0x30335258,
    Argb2101010 = 0x30335241,
    Xbgr2101010 = 0x30334258,
    Abgr2101010 = 0x30334241,
};

// Whether pictures in this format can be composed; `preference` orders the readable ones,
// lowest first: the screen's own pixel layout comes first, since its rows are copied whole.
bool Readable(std::uint32_t format);
int Preference(std::uint32_t format);
// Bytes of one pixel of a readable format; 0 for another.
int BytesPerPixel(std::uint32_t format);

// One output's picture as the compositor copied it, and where it lies on the screen.
struct OutputPicture {
    const std::uint8_t* pixels = nullptr; // the first row in memory
    int width = 0; // of the buffer, in the compositor's pixels
    int height = 0;
    int stride = 0; // bytes from one row in memory to the next
    std::uint32_t format = 0; // a Readable() wl_shm format
    bool yInverted = false; // the rows come bottom first
    // The output's transform (wl_output.transform: 0 normal, 1-3 quarter turns counter-clockwise,
    // 4-7 the same after a flip around the vertical axis): what turned the screen's view into
    // the buffer.
    std::uint32_t transform = 0;
    // The output's place in the compositor's layout, in logical pixels: where X sees it too.
    raster::Rect place;
};

// The whole screen, as X sees its root window: the area covering every output's place, its
// top-left corner at (0, 0), each output's picture turned back to the screen's view, brought to
// its place's size (averaged where the buffer has more pixels, as at a scale of 2) and laid on
// its place; black where no output lies. Throws std::invalid_argument when there is no output, or
// for one whose format is not readable or whose buffer or place is empty.
raster::Bitmap ComposeScreen(std::span<const OutputPicture> outputs);

} // namespace lupix::capture
