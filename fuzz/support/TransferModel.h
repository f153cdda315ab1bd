#pragma once

#include "raster/Arithmetic.h"
#include "raster/Gdi.h"
#include "raster/PixelSpan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// The block, stretch and parallelogram transfers worked out one destination pixel at a time,
// straight from the rules Transfer.h states, into a copy of the destination taken before the
// call. The transfer itself walks clip rectangles, plans byte shuffles and steps positions;
// none of that is here, so the two agree only when the transfer keeps its rules.
//
// One pixel's format conversion is the pixel layer's own (ConvertSpan on one pixel): the
// geometry is what is modelled here.
namespace fuzzing {

using lupix::raster::Int128;

inline Int128 FloorDivide(Int128 numerator, Int128 denominator)
{
    Int128 quotient = numerator / denominator;
    if (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return quotient;
}

inline std::uint8_t* PixelAt(lupix::raster::Bitmap& bitmap, std::int64_t x, std::int64_t y)
{
    return bitmap.ScanLine(static_cast<int>(y)) + x * lupix::raster::BytesPerPixel(bitmap.Format());
}

inline const std::uint8_t* PixelAt(const lupix::raster::Bitmap& bitmap, std::int64_t x, std::int64_t y)
{
    return bitmap.ScanLine(static_cast<int>(y)) + x * lupix::raster::BytesPerPixel(bitmap.Format());
}

inline bool InsideBitmap(const lupix::raster::Bitmap& bitmap, std::int64_t x, std::int64_t y)
{
    return x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height();
}

// Whether the surface may draw device pixel (x, y) of its bitmap.
inline bool Drawable(const lupix::raster::Surface& surface, int x, int y)
{
    return !surface.Clip() || surface.Clip()->Contains({ x, y });
}

inline void ConvertPixel(const std::uint8_t* in, const lupix::raster::Bitmap& from, std::uint8_t* out,
    const lupix::raster::Bitmap& to, bool invert)
{
    lupix::raster::detail::ConvertSpan(in, lupix::raster::detail::SourceOf(from), out,
        lupix::raster::detail::SourceOf(to), 1,
        invert ? lupix::raster::detail::Inversion::Invert : lupix::raster::detail::Inversion::None);
}

inline bool SupportedRop(lupix::raster::RasterOperation rop)
{
    return rop == lupix::raster::SRCCOPY || rop == lupix::raster::NOTSRCCOPY;
}

inline void ModelBitBlt(lupix::raster::Bitmap& expected, const lupix::raster::Surface& destination, int x, int y,
    int width, int height, const lupix::raster::Bitmap& source, int sourceX, int sourceY,
    lupix::raster::RasterOperation rop)
{
    if (!SupportedRop(rop) || width <= 0 || height <= 0)
        return;
    const std::int64_t left = std::int64_t { x } + destination.ViewportOrigin().x;
    const std::int64_t top = std::int64_t { y } + destination.ViewportOrigin().y;
    for (int dy = 0; dy < expected.Height(); ++dy)
        for (int dx = 0; dx < expected.Width(); ++dx) {
            if (dx < left || dx >= left + width || dy < top || dy >= top + height || !Drawable(destination, dx, dy))
                continue;
            const std::int64_t sx = sourceX + (dx - left);
            const std::int64_t sy = sourceY + (dy - top);
            if (InsideBitmap(source, sx, sy))
                ConvertPixel(PixelAt(source, sx, sy), source, PixelAt(expected, dx, dy), expected,
                    rop == lupix::raster::NOTSRCCOPY);
        }
}

// The source pixels [begin, end) that feed one destination pixel of a stretch axis, cut to
// the source bitmap; nothing when the pixel is outside the block or no source pixel is left.
struct SourceRange {
    std::int64_t begin, end;
};

inline std::optional<SourceRange> StretchSource(std::int64_t device, std::int64_t destinationStart, std::int64_t n,
    std::int64_t sourceStart, std::int64_t m, bool mirror, int sourceLimit)
{
    if (device < destinationStart || device >= destinationStart + n)
        return std::nullopt;
    std::int64_t i = device - destinationStart;
    if (mirror)
        i = n - 1 - i;
    std::int64_t begin, end;
    if (n >= m) {
        // The source pixel under the destination pixel's centre.
        begin = static_cast<std::int64_t>(FloorDivide((Int128 { 2 } * i + 1) * m, Int128 { 2 } * n));
        end = begin + 1;
    } else {
        begin = static_cast<std::int64_t>(FloorDivide(Int128 { i } * m, n));
        end = static_cast<std::int64_t>(FloorDivide((Int128 { i } + 1) * m, n));
    }
    begin = std::max<std::int64_t>(sourceStart + begin, 0);
    end = std::min<std::int64_t>(sourceStart + end, sourceLimit);
    if (begin >= end)
        return std::nullopt;
    return SourceRange { begin, end };
}

inline void ModelStretchBlt(lupix::raster::Bitmap& expected, const lupix::raster::Surface& destination, int x, int y,
    int width, int height, const lupix::raster::Bitmap& source, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, lupix::raster::RasterOperation rop)
{
    if (!SupportedRop(rop) || width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return;
    auto start = [](std::int64_t origin, std::int64_t extent) { return extent < 0 ? origin + extent : origin; };
    auto length = [](std::int64_t extent) { return extent < 0 ? -extent : extent; };
    std::vector<std::optional<SourceRange>> columns(static_cast<std::size_t>(expected.Width()));
    std::vector<std::optional<SourceRange>> rows(static_cast<std::size_t>(expected.Height()));
    for (int dx = 0; dx < expected.Width(); ++dx)
        columns[static_cast<std::size_t>(dx)]
            = StretchSource(dx, start(std::int64_t { x } + destination.ViewportOrigin().x, width), length(width),
                start(sourceX, sourceWidth), length(sourceWidth), (width < 0) != (sourceWidth < 0), source.Width());
    for (int dy = 0; dy < expected.Height(); ++dy)
        rows[static_cast<std::size_t>(dy)] = StretchSource(dy,
            start(std::int64_t { y } + destination.ViewportOrigin().y, height), length(height),
            start(sourceY, sourceHeight), length(sourceHeight), (height < 0) != (sourceHeight < 0), source.Height());
    const int bytes = lupix::raster::BytesPerPixel(source.Format());
    for (int dy = 0; dy < expected.Height(); ++dy) {
        const auto& r = rows[static_cast<std::size_t>(dy)];
        if (!r)
            continue;
        for (int dx = 0; dx < expected.Width(); ++dx) {
            const auto& c = columns[static_cast<std::size_t>(dx)];
            if (!c || !Drawable(destination, dx, dy))
                continue;
            // Every source pixel takes part: the bytes (8-bit indices for 8-bit sources) are ANDed.
            std::uint8_t combined[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
            for (std::int64_t sy = r->begin; sy < r->end; ++sy)
                for (std::int64_t sx = c->begin; sx < c->end; ++sx) {
                    const std::uint8_t* in = PixelAt(source, sx, sy);
                    for (int b = 0; b < bytes; ++b)
                        combined[b] &= in[b];
                }
            ConvertPixel(combined, source, PixelAt(expected, dx, dy), expected, rop == lupix::raster::NOTSRCCOPY);
        }
    }
}

inline void ModelPlgBlt(lupix::raster::Bitmap& expected, const lupix::raster::Surface& destination,
    const lupix::raster::Point points[3], const lupix::raster::Bitmap& source, int sourceX, int sourceY, int width,
    int height)
{
    if (width <= 0 || height <= 0)
        return;
    const lupix::raster::Point origin = destination.ViewportOrigin();
    const Int128 p0x = Int128 { points[0].x } + origin.x;
    const Int128 p0y = Int128 { points[0].y } + origin.y;
    const Int128 ax = Int128 { points[1].x } - points[0].x;
    const Int128 ay = Int128 { points[1].y } - points[0].y;
    const Int128 bx = Int128 { points[2].x } - points[0].x;
    const Int128 by = Int128 { points[2].y } - points[0].y;
    const Int128 det = ax * by - ay * bx;
    if (det == 0)
        return;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x) {
            // Doubled offsets of the pixel's centre from the first corner.
            const Int128 dx = Int128 { 2 } * x + 1 - 2 * p0x;
            const Int128 dy = Int128 { 2 } * y + 1 - 2 * p0y;
            const Int128 u = FloorDivide(width * (dx * by - dy * bx), 2 * det);
            const Int128 v = FloorDivide(height * (ax * dy - ay * dx), 2 * det);
            if (u < 0 || u >= width || v < 0 || v >= height || !Drawable(destination, x, y))
                continue;
            const std::int64_t sx = sourceX + static_cast<std::int64_t>(u);
            const std::int64_t sy = sourceY + static_cast<std::int64_t>(v);
            if (InsideBitmap(source, sx, sy))
                ConvertPixel(PixelAt(source, sx, sy), source, PixelAt(expected, x, y), expected, false);
        }
}

} // namespace fuzzing
