#include "VideoFrame.h"

#include <bit>

namespace lupix::wayland {

static_assert(std::endian::native == std::endian::little, "screen pixels are read as little-endian words");

std::optional<raster::Bitmap> ReadVideoFrame(
    capture::PixelLayout layout, int width, int height, std::size_t stride, const std::uint8_t* bytes, std::size_t size)
{
    if (width <= 0 || height <= 0 || bytes == nullptr)
        return std::nullopt;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * layout.bytesPerPixel;
    if (stride < rowBytes || size < stride * static_cast<std::size_t>(height - 1) + rowBytes)
        return std::nullopt;
    raster::Bitmap frame(width, height, raster::PixelFormat::Bgrx32);
    if (layout.bytesPerPixel == 4 && !layout.tenBit) {
        // The four-byte layouts that screen casts come in, the screen's own too, whose fourth
        // byte may be alpha or anything and is made opaque, at a constant step that the
        // compiler turns into vector code: less than half the time of the general way below
        // (a 3840 x 2160 frame: 3.5 against 7.7 ms of the press).
        const int red = layout.red;
        const int green = layout.green;
        const int blue = layout.blue;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* pixel = bytes + stride * static_cast<std::size_t>(y);
            // 0xFFRRGGBB words are the screen's blue, green, red, padding in memory.
            auto* out = reinterpret_cast<std::uint32_t*>(frame.ScanLine(y));
            for (int x = 0; x < width; ++x, pixel += 4)
                *out++ = 0xFF000000u | std::uint32_t(pixel[red]) << 16 | std::uint32_t(pixel[green]) << 8 | pixel[blue];
        }
        return frame;
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixel = bytes + stride * static_cast<std::size_t>(y);
        std::uint8_t* out = frame.ScanLine(y);
        for (int x = 0; x < width; ++x, pixel += layout.bytesPerPixel, out += 4) {
            const capture::Colour colour = capture::ReadPixel(layout, pixel);
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
            out[3] = 0xFF;
        }
    }
    return frame;
}

} // namespace lupix::wayland
