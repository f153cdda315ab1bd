#include "VideoFrame.h"

namespace lupix::wayland {

std::optional<VideoFrame> ReadVideoFrame(
    PixelLayout layout, int width, int height, std::size_t stride, const std::uint8_t* bytes, std::size_t size)
{
    if (width <= 0 || height <= 0 || bytes == nullptr)
        return std::nullopt;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * layout.bytesPerPixel;
    if (stride < rowBytes || size < stride * static_cast<std::size_t>(height - 1) + rowBytes)
        return std::nullopt;
    VideoFrame frame { width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height) };
    std::uint32_t* out = frame.pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixel = bytes + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x, pixel += layout.bytesPerPixel) {
            const Colour colour = ReadPixel(layout, pixel);
            *out++ = 0xFF000000u | std::uint32_t(colour[2]) << 16 | std::uint32_t(colour[1]) << 8 | colour[0];
        }
    }
    return frame;
}

} // namespace lupix::wayland
