#include "PixelSpan.h"

#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>

namespace lupix::raster::detail {

ColorRef ReadColor(const std::uint8_t* pixel, const PixelSource& from)
{
    if (from.format == PixelFormat::Indexed8) {
        const auto& table = *from.table;
        if (*pixel >= table.size())
            return {};
        const RgbQuad& entry = table[*pixel];
        return { entry.red, entry.green, entry.blue };
    }
    return { pixel[2], pixel[1], pixel[0] };
}

void WriteColor(std::uint8_t* pixel, PixelFormat format, const std::vector<RgbQuad>& table, ColorRef color)
{
    switch (format) {
    case PixelFormat::Indexed8:
        *pixel = NearestColorIndex(table, color);
        break;
    case PixelFormat::Bgrx32:
        pixel[3] = kOpaqueX;
        [[fallthrough]];
    case PixelFormat::Bgr24:
        pixel[0] = color.blue;
        pixel[1] = color.green;
        pixel[2] = color.red;
        break;
    }
}

namespace {

void InvertBytes(std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
}

static_assert(std::endian::native == std::endian::little, "pixels are moved as little-endian words");

// 24-bit to 32-bit: each pixel is read as a 4-byte word (its fourth byte belongs to the next
// pixel and is replaced by the opaque byte); the last pixel is read byte by byte so that
// nothing past the row is touched.
#if defined(__x86_64__)
// Four pixels at a time with a byte shuffle: 16 bytes are read for 12 used, so the loop stops
// while at least 18 bytes of source remain.
__attribute__((target("ssse3"))) int WidenBlocks(
    const std::uint8_t* source, std::uint8_t* destination, int count, std::uint8_t mask)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i invert = _mm_set1_epi32(mask != 0 ? 0x00FFFFFF : 0);
    int i = 0;
    for (; i + 6 <= count; i += 4) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 3 * i));
        pixels = _mm_or_si128(_mm_xor_si128(_mm_shuffle_epi8(pixels, spread), invert), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 4 * i), pixels);
    }
    return i;
}

// Four pixels at a time: 16 bytes are written for 12 used, so the loop stops while at least
// 18 bytes of destination remain; the next block overwrites the 4 spare bytes.
__attribute__((target("ssse3"))) int NarrowBlocks(
    const std::uint8_t* source, std::uint8_t* destination, int count, std::uint8_t mask)
{
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i invert = _mm_set1_epi32(mask != 0 ? 0x00FFFFFF : 0);
    int i = 0;
    for (; i + 6 <= count; i += 4) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i));
        pixels = _mm_shuffle_epi8(_mm_xor_si128(pixels, invert), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 3 * i), pixels);
    }
    return i;
}

// Read while static objects are made, so the processor model is made ready first.
const bool kHaveSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
#endif

void Widen(const std::uint8_t* source, std::uint8_t* destination, int count, std::uint8_t mask)
{
    const std::uint32_t invert = mask != 0 ? 0x00FFFFFFu : 0u;
    int i = 0;
#if defined(__x86_64__)
    if (kHaveSsse3) {
        i = WidenBlocks(source, destination, count, mask);
        source += 3 * i;
        destination += 4 * i;
    }
#endif
    for (; i + 1 < count; ++i, source += 3, destination += 4) {
        std::uint32_t word;
        std::memcpy(&word, source, 4);
        word = (word ^ invert) | 0xFF000000u;
        std::memcpy(destination, &word, 4);
    }
    if (i < count) {
        destination[0] = source[0] ^ mask;
        destination[1] = source[1] ^ mask;
        destination[2] = source[2] ^ mask;
        destination[3] = kOpaqueX;
    }
}

// 32-bit to 24-bit: each pixel is written as a 4-byte word whose fourth byte the next pixel
// overwrites; the last pixel is written byte by byte.
void Narrow(const std::uint8_t* source, std::uint8_t* destination, int count, std::uint8_t mask)
{
    const std::uint32_t invert = mask != 0 ? 0x00FFFFFFu : 0u;
    int i = 0;
#if defined(__x86_64__)
    if (kHaveSsse3) {
        i = NarrowBlocks(source, destination, count, mask);
        source += 4 * i;
        destination += 3 * i;
    }
#endif
    for (; i + 1 < count; ++i, source += 4, destination += 3) {
        std::uint32_t word;
        std::memcpy(&word, source, 4);
        word ^= invert;
        std::memcpy(destination, &word, 4);
    }
    if (i < count) {
        destination[0] = source[0] ^ mask;
        destination[1] = source[1] ^ mask;
        destination[2] = source[2] ^ mask;
    }
}

} // namespace

void ConvertSpan(const std::uint8_t* source, const PixelSource& from, std::uint8_t* destination, const PixelSource& to,
    int count, Inversion inversion)
{
    if (count <= 0)
        return;
    const std::uint8_t mask = inversion == Inversion::Invert ? 0xFF : 0x00;
    if (from.format == to.format) {
        std::size_t bytes = static_cast<std::size_t>(count) * BytesPerPixel(from.format);
        std::memmove(destination, source, bytes);
        if (mask != 0)
            InvertSpan(destination, to.format, count);
        return;
    }
    if (from.format == PixelFormat::Bgrx32 && to.format == PixelFormat::Bgr24)
        return Narrow(source, destination, count, mask);
    if (from.format == PixelFormat::Bgr24 && to.format == PixelFormat::Bgrx32)
        return Widen(source, destination, count, mask);

    // Conversions to or from 8-bit pixels go through colours. Runs of one colour are common
    // (a stretch repeats pixels), so the last lookup is remembered.
    const int sourceBytes = BytesPerPixel(from.format);
    const int destinationBytes = BytesPerPixel(to.format);
    bool haveLast = false;
    ColorRef lastColor {};
    std::uint8_t lastIndex = 0;
    for (int i = 0; i < count; ++i, source += sourceBytes, destination += destinationBytes) {
        ColorRef color = ReadColor(source, from);
        if (to.format == PixelFormat::Indexed8) {
            if (!haveLast || !(color == lastColor)) {
                lastIndex = NearestColorIndex(*to.table, color);
                lastColor = color;
                haveLast = true;
            }
            *destination = lastIndex ^ mask;
        } else {
            if (mask != 0)
                color = { static_cast<std::uint8_t>(~color.red), static_cast<std::uint8_t>(~color.green),
                    static_cast<std::uint8_t>(~color.blue) };
            WriteColor(destination, to.format, *to.table, color);
        }
    }
}

} // namespace lupix::raster::detail

namespace lupix::raster::detail {

Bitmap CopyOfArea(const Bitmap& bitmap, const Rect& area)
{
    Bitmap copy;
    CopyAreaInto(bitmap, area, copy);
    return copy;
}

void CopyAreaInto(const Bitmap& bitmap, const Rect& area, Bitmap& copy)
{
    if (copy.Width() != area.Width() || copy.Height() != area.Height() || copy.Format() != bitmap.Format()) {
        copy = Bitmap {};
        copy = Bitmap(static_cast<int>(area.Width()), static_cast<int>(area.Height()), bitmap.Format());
    }
    copy.MutableColorTable() = bitmap.ColorTable();
    const std::size_t bytes = static_cast<std::size_t>(area.Width()) * BytesPerPixel(bitmap.Format());
    for (int y = 0; y < copy.Height(); ++y)
        std::memcpy(copy.ScanLine(y),
            bitmap.ScanLine(area.top + y) + static_cast<std::ptrdiff_t>(area.left) * BytesPerPixel(bitmap.Format()),
            bytes);
}

void InvertSpan(std::uint8_t* pixels, PixelFormat format, int count)
{
    if (format == PixelFormat::Bgrx32) {
        for (int i = 0; i < count; ++i)
            InvertBytes(pixels + 4 * i, 3);
    } else {
        InvertBytes(pixels, static_cast<std::size_t>(count) * BytesPerPixel(format));
    }
}

} // namespace lupix::raster::detail
