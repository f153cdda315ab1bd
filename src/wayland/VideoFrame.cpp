#include "VideoFrame.h"

namespace lupix::wayland {

namespace {

// Where red, green and blue lie among a pixel's four bytes.
struct ChannelOffsets {
    int red;
    int green;
    int blue;
};

constexpr ChannelOffsets Offsets(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::BGRx:
        return { 2, 1, 0 };
    case PixelLayout::RGBx:
        return { 0, 1, 2 };
    case PixelLayout::xRGB:
        return { 1, 2, 3 };
    case PixelLayout::xBGR:
        return { 3, 2, 1 };
    }
    return { 2, 1, 0 };
}

} // namespace

std::optional<VideoFrame> ReadVideoFrame(
    PixelLayout layout, int width, int height, std::size_t stride, const std::uint8_t* bytes, std::size_t size)
{
    if (width <= 0 || height <= 0 || bytes == nullptr)
        return std::nullopt;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (stride < rowBytes || size < stride * static_cast<std::size_t>(height - 1) + rowBytes)
        return std::nullopt;
    const ChannelOffsets at = Offsets(layout);
    VideoFrame frame { width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height) };
    std::uint32_t* out = frame.pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixel = bytes + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x, pixel += 4)
            *out++ = 0xFF000000u | std::uint32_t(pixel[at.red]) << 16 | std::uint32_t(pixel[at.green]) << 8
                | pixel[at.blue];
    }
    return frame;
}

} // namespace lupix::wayland
