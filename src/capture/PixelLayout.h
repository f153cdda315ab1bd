#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace lupix::capture {

// Where a buffer's pixel keeps its colours: for 8-bit channels the byte of each in the pixel,
// for 10-bit ones the shift of each in a little-endian 32-bit word. Alpha or padding, wherever
// it lies, is ignored: a screen has no transparency. The compositor's copies and the screen
// casts both describe their buffers with it.
struct PixelLayout {
    int bytesPerPixel = 4;
    bool tenBit = false;
    int blue = 0;
    int green = 1;
    int red = 2;

    // Laid out as the screen's own pixels (blue, green, red, padding): rows copy whole.
    bool IsScreenLayout() const { return bytesPerPixel == 4 && !tenBit && blue == 0 && green == 1 && red == 2; }
};

// The four byte orders of a 32-bit pixel with 8-bit channels, named by their bytes, first byte
// first (x: alpha or padding).
inline constexpr PixelLayout kBGRx { 4, false, 0, 1, 2 };
inline constexpr PixelLayout kRGBx { 4, false, 2, 1, 0 };
inline constexpr PixelLayout kxRGB { 4, false, 3, 2, 1 };
inline constexpr PixelLayout kxBGR { 4, false, 1, 2, 3 };
// 24-bit pixels.
inline constexpr PixelLayout kBGR { 3, false, 0, 1, 2 };
inline constexpr PixelLayout kRGB { 3, false, 2, 1, 0 };
// 10-bit channels in a little-endian word, red highest (xRGB) or blue highest (xBGR).
inline constexpr PixelLayout kxRGB2101010 { 4, true, 0, 10, 20 };
inline constexpr PixelLayout kxBGR2101010 { 4, true, 20, 10, 0 };

// One pixel's blue, green and red, 8 bits each (the top 8 of 10-bit channels).
using Colour = std::array<std::uint8_t, 3>;

inline Colour ReadPixel(const PixelLayout& layout, const std::uint8_t* pixel)
{
    if (!layout.tenBit)
        return { pixel[layout.blue], pixel[layout.green], pixel[layout.red] };
    std::uint32_t word = 0;
    std::memcpy(&word, pixel, sizeof word);
    const auto top8 = [word](int shift) { return static_cast<std::uint8_t>((word >> (shift + 2)) & 0xff); };
    return { top8(layout.blue), top8(layout.green), top8(layout.red) };
}

} // namespace lupix::capture
