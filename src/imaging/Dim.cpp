#include "ImageOperations.h"

#include <bit>
#include <cstring>

namespace lupix::imaging {

namespace {

// Halves the colour bytes of one row of `bytes` bytes, eight at a time: a shift of the whole
// word with each byte's carry from its neighbour masked off. `keep` marks the bytes that stay
// as they are (a 32-bit pixel's unused byte); the row starts on a pixel, so the pattern lines up.
void HalveRow(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes, std::uint64_t keep)
{
    const std::uint64_t halved = 0x7F7F7F7F7F7F7F7Full & ~keep;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, from + i, 8);
        word = ((word >> 1) & halved) | (word & keep);
        std::memcpy(to + i, &word, 8);
    }
    for (; i < bytes; ++i) {
        // Byte i of the row is byte i % 8 of the mask's pattern, read in memory order.
        const auto kept = static_cast<std::uint8_t>(keep >> (8 * (i % 8)));
        to[i] = static_cast<std::uint8_t>(((from[i] >> 1) & ~kept) | (from[i] & kept));
    }
}

} // namespace

void DimBitmap(const raster::Bitmap& source, raster::Bitmap& dimmed)
{
    if (dimmed.Width() != source.Width() || dimmed.Height() != source.Height() || dimmed.Format() != source.Format()
        || dimmed.Order() != source.Order())
        dimmed = raster::Bitmap(source.Width(), source.Height(), source.Format(), source.Order());
    const std::size_t rowBytes = static_cast<std::size_t>(source.Width()) * raster::BytesPerPixel(source.Format());
    if (source.Format() == raster::PixelFormat::Indexed8) {
        for (int y = 0; y < source.Height(); ++y)
            std::memcpy(dimmed.ScanLine(y), source.ScanLine(y), rowBytes);
        std::vector<raster::RgbQuad>& table = dimmed.MutableColorTable();
        table = source.ColorTable();
        for (raster::RgbQuad& entry : table) {
            entry.blue = static_cast<std::uint8_t>(entry.blue >> 1);
            entry.green = static_cast<std::uint8_t>(entry.green >> 1);
            entry.red = static_cast<std::uint8_t>(entry.red >> 1);
        }
        return;
    }
    // The memory order of a word is little-endian here, as on every machine Lupix builds for.
    static_assert(std::endian::native == std::endian::little);
    const std::uint64_t keep = source.Format() == raster::PixelFormat::Bgrx32 ? 0xFF000000FF000000ull : 0;
    for (int y = 0; y < source.Height(); ++y)
        HalveRow(source.ScanLine(y), dimmed.ScanLine(y), rowBytes, keep);
}

} // namespace lupix::imaging
