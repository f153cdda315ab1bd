#pragma once

#include "Bitmap.h"
#include "StretchAxis.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Making one destination row of a stretch pixel by pixel: by colours for the formats that need
// them, by byte words between the formats that move bytes.
namespace lupix::raster::stretch {

// Fills count pixels of `out` (source format) from source rows rows.begin.. and the column
// runs, combining several source pixels by AND. For transfers that go through colours.
template <int Bytes>
void GatherRow(const Bitmap& source, SourceRun rows, const SourceRun* columns, int count, std::uint8_t* out)
{
    for (int r = 0; r < rows.count; ++r) {
        const std::uint8_t* line = source.ScanLine(rows.begin + r);
        std::uint8_t* pixel = out;
        for (int k = 0; k < count; ++k, pixel += Bytes) {
            const SourceRun run = columns[k];
            const std::uint8_t* in = line + static_cast<std::ptrdiff_t>(run.begin) * Bytes;
            std::uint8_t value[Bytes];
            std::memcpy(value, in, Bytes);
            for (int c = 1; c < run.count; ++c)
                for (int b = 0; b < Bytes; ++b)
                    value[b] &= in[c * Bytes + b];
            if (r == 0) {
                std::memcpy(pixel, value, Bytes);
            } else {
                for (int b = 0; b < Bytes; ++b)
                    pixel[b] &= value[b];
            }
        }
    }
}

using GatherFunction = void (*)(const Bitmap&, SourceRun, const SourceRun*, int, std::uint8_t*);

inline GatherFunction GatherFor(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Indexed8:
        return GatherRow<1>;
    case PixelFormat::Bgrx32:
        return GatherRow<4>;
    case PixelFormat::Bgr24:
        break;
    }
    return GatherRow<3>;
}

// Between two true-colour formats, or from 8 bits to 8 bits, a destination pixel is made
// from source pixels byte for byte: byte c of the destination pixel is the AND of byte c of
// its source pixels where the source has such a byte (a 24-bit source has no fourth byte:
// a 32-bit destination gets 0xFF there), with the colour bytes inverted for NOTSRCCOPY. A
// pixel is worked on as one 4-byte word: what each destination byte becomes is then
// (word ^ flip) | set, the same for every pixel of the call.
struct PixelMasks {
    std::uint32_t flip = 0;
    std::uint32_t set = 0;
    // The same for the sixteen bytes of a shuffled block, which starts on a pixel boundary.
    alignas(16) std::uint8_t flipBytes[16] = {};
    alignas(16) std::uint8_t setBytes[16] = {};
    // Source columns whose word lies inside the row: a 24-bit word takes a byte of the next
    // pixel, and the last pixel of an unpadded row has none.
    int wordColumns = 0;
};

inline PixelMasks PixelMasksFor(int sourceBytes, int targetBytes, std::size_t sourceRowBytes, bool invert)
{
    PixelMasks masks;
    masks.flip = invert ? (targetBytes == 1 ? 0xFFu : 0x00FFFFFFu) : 0u;
    masks.set = sourceBytes == 3 && targetBytes == 4 ? 0xFF000000u : 0u;
    for (int j = 0; j < 16; ++j) {
        const int shift = targetBytes == 4 ? 8 * (j % 4) : 0;
        masks.flipBytes[j] = static_cast<std::uint8_t>(masks.flip >> shift);
        masks.setBytes[j] = static_cast<std::uint8_t>(masks.set >> shift);
    }
    const std::int64_t lastWord = static_cast<std::int64_t>(sourceRowBytes) - 4;
    masks.wordColumns = lastWord < 0 ? 0 : static_cast<int>(lastWord / sourceBytes + 1);
    return masks;
}

static_assert(std::endian::native == std::endian::little, "pixels are moved as little-endian words");

template <int SourceBytes> inline std::uint32_t PixelWord(const std::uint8_t* line, int column, const PixelMasks& masks)
{
    const std::uint8_t* in = line + static_cast<std::ptrdiff_t>(column) * SourceBytes;
    if (SourceBytes == 4 || column < masks.wordColumns) {
        std::uint32_t word;
        std::memcpy(&word, in, 4);
        return word;
    }
    return in[0] | std::uint32_t { in[1] } << 8 | std::uint32_t { in[2] } << 16;
}

// A 24-bit pixel written as a word spills its fourth byte into the next pixel, which is
// written after it; the last pixel of a span is written byte by byte.
template <int TargetBytes> inline void PutPixelWord(std::uint8_t* out, std::uint32_t word, bool last)
{
    if (TargetBytes == 4 || !last) {
        std::memcpy(out, &word, 4);
    } else {
        out[0] = static_cast<std::uint8_t>(word);
        out[1] = static_cast<std::uint8_t>(word >> 8);
        out[2] = static_cast<std::uint8_t>(word >> 16);
    }
}

// Fills count destination pixels, each from its column run in rowCount source rows from
// `first` on (stride apart), the pixels combined by AND.
template <int SourceBytes, int TargetBytes>
void CombineRow(const std::uint8_t* first, std::ptrdiff_t stride, int rowCount, const SourceRun* columns, int count,
    std::uint8_t* out, const PixelMasks& masks)
{
    for (int k = 0; k < count; ++k, out += TargetBytes) {
        const SourceRun run = columns[k];
        std::uint32_t word = ~0u;
        for (int r = 0; r < rowCount; ++r) {
            const std::uint8_t* line = first + r * stride;
            for (int c = run.begin; c < run.begin + run.count; ++c) {
                if constexpr (SourceBytes == 1)
                    word &= line[c];
                else
                    word &= PixelWord<SourceBytes>(line, c, masks);
            }
        }
        word = (word ^ masks.flip) | masks.set;
        if constexpr (TargetBytes == 1)
            *out = static_cast<std::uint8_t>(word);
        else
            PutPixelWord<TargetBytes>(out, word, k + 1 == count);
    }
}

using CombineRowFunction
    = void (*)(const std::uint8_t*, std::ptrdiff_t, int, const SourceRun*, int, std::uint8_t*, const PixelMasks&);

// Fills count destination pixels from one source row where every column run is one pixel.
template <int SourceBytes, int TargetBytes>
void PickRow(const std::uint8_t* line, const SourceRun* columns, int count, std::uint8_t* out, const PixelMasks& masks)
{
    for (int k = 0; k < count; ++k, out += TargetBytes) {
        if constexpr (SourceBytes == 1)
            *out = static_cast<std::uint8_t>(line[columns[k].begin] ^ masks.flip);
        else
            PutPixelWord<TargetBytes>(
                out, (PixelWord<SourceBytes>(line, columns[k].begin, masks) ^ masks.flip) | masks.set, k + 1 == count);
    }
}

using PickRowFunction = void (*)(const std::uint8_t*, const SourceRun*, int, std::uint8_t*, const PixelMasks&);

} // namespace lupix::raster::stretch
