#pragma once

#include <cstdint>

namespace lupix::raster {

// A colour as drawing calls take it (a pen's or brush's colour): red, green, blue.
struct ColorRef {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const ColorRef&, const ColorRef&) = default;
};

// One entry of an 8-bit bitmap's colour table, in the byte order a DIB stores it.
struct RgbQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;

    friend constexpr bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

} // namespace lupix::raster
