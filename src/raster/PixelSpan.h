#pragma once

#include "Bitmap.h"

#include <cstdint>
#include <vector>

// Moving runs of pixels between formats. Transfers decide the two formats once per call and
// then hand whole row spans to these functions, so no pixel loop branches on a format.
namespace lupix::raster::detail {

// The unused fourth byte of a 32-bit pixel written from another format.
constexpr std::uint8_t kOpaqueX = 0xFF;

// One side of a transfer: the format and, for 8-bit pixels, the colour table.
struct PixelSource {
    PixelFormat format;
    const std::vector<RgbQuad>* table;
};

// Whether a transfer copies colours or inverts every colour bit on the way (NOTSRCCOPY).
// An 8-bit destination inverts its index bits, as a palette device does.
enum class Inversion { None, Invert };

// Converts count pixels from source to destination. Same formats copy bytes (8-bit indices
// are copied as they are, whatever the two tables say); otherwise every pixel goes through
// its colour, and an 8-bit destination takes the nearest entry of its own table.
void ConvertSpan(const std::uint8_t* source, const PixelSource& from, std::uint8_t* destination, const PixelSource& to,
    int count, Inversion inversion);

ColorRef ReadColor(const std::uint8_t* pixel, const PixelSource& from);
void WriteColor(std::uint8_t* pixel, PixelFormat format, const std::vector<RgbQuad>& table, ColorRef color);

inline PixelSource SourceOf(const Bitmap& bitmap) { return { bitmap.Format(), &bitmap.ColorTable() }; }

} // namespace lupix::raster::detail

namespace lupix::raster::detail {

// A copy of `area` (which must lie inside the bitmap) as a bitmap of its own, same format and
// colour table. Transfers read through such a copy when source and destination share pixels.
Bitmap CopyOfArea(const Bitmap& bitmap, const Rect& area);
// The same copy made into `copy`, whose pixels are reused when it has the area's size and the
// bitmap's format already.
void CopyAreaInto(const Bitmap& bitmap, const Rect& area, Bitmap& copy);

// Inverts the colour bits of count pixels in place (the fourth byte of 32-bit pixels stays).
void InvertSpan(std::uint8_t* pixels, PixelFormat format, int count);

} // namespace lupix::raster::detail
