#pragma once

#include "TransferModel.h"
#include "raster/GradientFill.h"

#include <cstdint>
#include <cstdlib>

// Lines, shapes, fills and gradients worked out one pixel at a time from the rules Draw.h and
// GradientFill.h state, into a copy of the bitmap taken before the call.
namespace fuzzing {

// A pen or brush pixel: the colour (an 8-bit bitmap takes the nearest entry), or every colour
// bit inverted; the fourth byte of a 32-bit pixel is no colour.
inline void PaintPixel(
    lupix::raster::Bitmap& bitmap, int x, int y, lupix::raster::ColorRef color, lupix::raster::LineMix mix)
{
    std::uint8_t* pixel = PixelAt(bitmap, x, y);
    if (mix == lupix::raster::LineMix::Copy) {
        lupix::raster::detail::WriteColor(pixel, bitmap.Format(), bitmap.ColorTable(), color);
        return;
    }
    const int colourBytes = bitmap.Format() == lupix::raster::PixelFormat::Indexed8 ? 1 : 3;
    for (int b = 0; b < colourBytes; ++b)
        pixel[b] = static_cast<std::uint8_t>(~pixel[b]);
}

// A closed shape: its inner border takes the pen, the rest the brush. `shape` is in device pixels.
inline void ModelShape(
    lupix::raster::Bitmap& expected, const lupix::raster::Surface& surface, const lupix::raster::Region& shape)
{
    const lupix::raster::Pen pen = surface.CurrentPen();
    const lupix::raster::Brush brush = surface.CurrentBrush();
    const lupix::raster::Region border = lupix::raster::InnerBorder(shape);
    const lupix::raster::Rect area = lupix::raster::Intersect(shape.Bounds(), expected.Bounds());
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (!shape.Contains({ x, y }) || !Drawable(surface, x, y))
                continue;
            if (pen.style == lupix::raster::Pen::Style::Solid && border.Contains({ x, y }))
                PaintPixel(expected, x, y, pen.color, surface.Mix());
            else if (brush.style == lupix::raster::Brush::Style::Solid)
                PaintPixel(expected, x, y, brush.color, surface.Mix());
        }
}

// A line from `from` to `to` (logical), end point left out: one pixel per step along the
// longer axis, the other coordinate start + k d / n rounded with halves up.
inline void ModelLine(lupix::raster::Bitmap& expected, const lupix::raster::Surface& surface, lupix::raster::Point from,
    lupix::raster::Point to)
{
    const lupix::raster::Pen pen = surface.CurrentPen();
    if (pen.style == lupix::raster::Pen::Style::Null)
        return;
    const lupix::raster::Point origin = surface.ViewportOrigin();
    const std::int64_t x0 = std::int64_t { from.x } + origin.x;
    const std::int64_t y0 = std::int64_t { from.y } + origin.y;
    const std::int64_t dx = std::int64_t { to.x } - from.x;
    const std::int64_t dy = std::int64_t { to.y } - from.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t majorStart = xMajor ? x0 : y0;
    const std::int64_t minorStart = xMajor ? y0 : x0;
    const std::int64_t majorDelta = xMajor ? dx : dy;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t limit = xMajor ? expected.Width() : expected.Height();
    // Only the steps whose major coordinate lies in the bitmap can show.
    for (std::int64_t major = 0; major < limit; ++major) {
        const std::int64_t k = majorDelta > 0 ? major - majorStart : majorStart - major;
        if (k < 0 || k >= n)
            continue;
        const std::int64_t minor
            = minorStart + static_cast<std::int64_t>(FloorDivide(Int128 { 2 } * k * minorDelta + n, Int128 { 2 } * n));
        const std::int64_t x = xMajor ? major : minor;
        const std::int64_t y = xMajor ? minor : major;
        if (InsideBitmap(expected, x, y) && Drawable(surface, static_cast<int>(x), static_cast<int>(y)))
            PaintPixel(expected, static_cast<int>(x), static_cast<int>(y), pen.color, surface.Mix());
    }
}

// Every pixel of a logical rectangle (not normalised), with one colour or inverted.
inline void ModelRect(lupix::raster::Bitmap& expected, const lupix::raster::Surface& surface,
    const lupix::raster::Rect& rect, lupix::raster::ColorRef color, lupix::raster::LineMix mix)
{
    const lupix::raster::Point origin = surface.ViewportOrigin();
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            if (x >= std::int64_t { rect.left } + origin.x && x < std::int64_t { rect.right } + origin.x
                && y >= std::int64_t { rect.top } + origin.y && y < std::int64_t { rect.bottom } + origin.y
                && Drawable(surface, x, y))
                PaintPixel(expected, x, y, color, mix);
}

inline void ModelGradientFill(lupix::raster::Bitmap& expected, const lupix::raster::Surface& surface,
    const lupix::raster::TriVertex* vertices, std::uint32_t vertexCount, const lupix::raster::GradientRect* meshes,
    std::uint32_t meshCount, std::uint32_t mode)
{
    if (mode != lupix::raster::GRADIENT_FILL_RECT_H && mode != lupix::raster::GRADIENT_FILL_RECT_V)
        return;
    for (std::uint32_t m = 0; m < meshCount; ++m)
        if (meshes[m].UpperLeft >= vertexCount || meshes[m].LowerRight >= vertexCount)
            return;
    const bool horizontal = mode == lupix::raster::GRADIENT_FILL_RECT_H;
    const lupix::raster::Point origin = surface.ViewportOrigin();
    for (std::uint32_t m = 0; m < meshCount; ++m) {
        const lupix::raster::TriVertex& a = vertices[meshes[m].UpperLeft];
        const lupix::raster::TriVertex& b = vertices[meshes[m].LowerRight];
        const bool aFirst = horizontal ? a.x <= b.x : a.y <= b.y;
        const lupix::raster::TriVertex& first = aFirst ? a : b;
        const lupix::raster::TriVertex& last = aFirst ? b : a;
        const std::int64_t left = std::int64_t { std::min(a.x, b.x) } + origin.x;
        const std::int64_t right = std::int64_t { std::max(a.x, b.x) } + origin.x;
        const std::int64_t top = std::int64_t { std::min(a.y, b.y) } + origin.y;
        const std::int64_t bottom = std::int64_t { std::max(a.y, b.y) } + origin.y;
        const std::int64_t steps = horizontal ? right - left : bottom - top;
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < expected.Width(); ++x) {
                if (x < left || x >= right || y < top || y >= bottom || !Drawable(surface, x, y))
                    continue;
                const std::int64_t i = horizontal ? x - left : y - top;
                const lupix::raster::ColorRef color {
                    static_cast<std::uint8_t>(lupix::raster::GradientStep(first.Red, last.Red, i, steps) >> 8),
                    static_cast<std::uint8_t>(lupix::raster::GradientStep(first.Green, last.Green, i, steps) >> 8),
                    static_cast<std::uint8_t>(lupix::raster::GradientStep(first.Blue, last.Blue, i, steps) >> 8)
                };
                PaintPixel(expected, x, y, color, lupix::raster::LineMix::Copy);
            }
    }
}

} // namespace fuzzing
