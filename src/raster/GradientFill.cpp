#include "GradientFill.h"

#include "PixelSpan.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lupix::raster {

namespace {

// One rectangle mesh in device pixels, its corners ordered, with the colours at its first
// and far edge along the gradient. Edges stay 64-bit: logical coordinates plus the viewport
// origin can leave the int range, and the gradient's step count must be exact.
struct DeviceGradient {
    std::int64_t left, top, right, bottom;
    TriVertex first, last;
    bool horizontal;

    std::int64_t Start() const { return horizontal ? left : top; }
    std::int64_t Steps() const { return horizontal ? right - left : bottom - top; }
};

DeviceGradient Order(const TriVertex& a, const TriVertex& b, Point origin, bool horizontal)
{
    DeviceGradient g {};
    g.left = std::int64_t { std::min(a.x, b.x) } + origin.x;
    g.right = std::int64_t { std::max(a.x, b.x) } + origin.x;
    g.top = std::int64_t { std::min(a.y, b.y) } + origin.y;
    g.bottom = std::int64_t { std::max(a.y, b.y) } + origin.y;
    const bool aFirst = horizontal ? a.x <= b.x : a.y <= b.y;
    g.first = aFirst ? a : b;
    g.last = aFirst ? b : a;
    g.horizontal = horizontal;
    return g;
}

// The pixel bytes of every column (H) or row (V) in [from, to) of the device, worked out
// once per mesh so that the pixel loops only copy. Neighbouring steps often share a colour,
// and an 8-bit bitmap's nearest-entry search is then done once for the run.
std::vector<std::uint8_t> Ramp(const DeviceGradient& g, std::int64_t from, std::int64_t to, const Bitmap& target)
{
    const int bytes = BytesPerPixel(target.Format());
    std::vector<std::uint8_t> ramp(static_cast<std::size_t>(to - from) * bytes);
    const std::int64_t steps = g.Steps();
    ColorRef previous {};
    for (std::int64_t k = from; k < to; ++k) {
        const std::int64_t i = k - g.Start();
        const ColorRef color {
            static_cast<std::uint8_t>(GradientStep(g.first.Red, g.last.Red, i, steps) >> 8),
            static_cast<std::uint8_t>(GradientStep(g.first.Green, g.last.Green, i, steps) >> 8),
            static_cast<std::uint8_t>(GradientStep(g.first.Blue, g.last.Blue, i, steps) >> 8),
        };
        std::uint8_t* pixel = ramp.data() + static_cast<std::size_t>(k - from) * bytes;
        if (k > from && color == previous)
            std::memcpy(pixel, pixel - bytes, bytes);
        else
            detail::WriteColor(pixel, target.Format(), target.ColorTable(), color);
        previous = color;
    }
    return ramp;
}

// Across the gradient every pixel of a row has one colour; along it a row is a copy of the ramp.
template <int Bytes>
void PaintPieces(Surface& surface, const Rect& area, bool horizontal, const std::uint8_t* ramp, int rampStart)
{
    Bitmap& target = surface.Target();
    const std::ptrdiff_t stride = target.Stride();
    surface.ForEachDrawableRect(area, [&](const Rect& piece) {
        std::uint8_t* row = target.ScanLine(piece.top) + static_cast<std::ptrdiff_t>(piece.left) * Bytes;
        const int width = static_cast<int>(piece.Width());
        if (horizontal) {
            const std::uint8_t* source = ramp + static_cast<std::ptrdiff_t>(piece.left - rampStart) * Bytes;
            for (int y = piece.top; y < piece.bottom; ++y, row += stride)
                std::memcpy(row, source, static_cast<std::size_t>(width) * Bytes);
        } else {
            for (int y = piece.top; y < piece.bottom; ++y, row += stride) {
                const std::uint8_t* color = ramp + static_cast<std::ptrdiff_t>(y - rampStart) * Bytes;
                std::uint8_t* pixel = row;
                for (int x = 0; x < width; ++x, pixel += Bytes)
                    for (int b = 0; b < Bytes; ++b)
                        pixel[b] = color[b];
            }
        }
        surface.AddDamage(piece);
    });
}

void FillMesh(Surface& surface, const DeviceGradient& g)
{
    const Bitmap& target = surface.Target();
    const Rect area = Intersect(ClampedRect(g.left, g.top, g.right, g.bottom), target.Bounds());
    if (area.IsEmpty())
        return;
    const int rampStart = g.horizontal ? area.left : area.top;
    const std::vector<std::uint8_t> ramp = Ramp(g, rampStart, g.horizontal ? area.right : area.bottom, target);
    switch (BytesPerPixel(target.Format())) {
    case 1:
        return PaintPieces<1>(surface, area, g.horizontal, ramp.data(), rampStart);
    case 3:
        return PaintPieces<3>(surface, area, g.horizontal, ramp.data(), rampStart);
    default:
        return PaintPieces<4>(surface, area, g.horizontal, ramp.data(), rampStart);
    }
}

} // namespace

bool GradientFill(Surface& surface, const TriVertex* vertices, std::uint32_t vertexCount, const void* meshes,
    std::uint32_t meshCount, std::uint32_t mode)
{
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)
        return false;
    if ((vertices == nullptr && vertexCount > 0) || (meshes == nullptr && meshCount > 0))
        return false;
    const auto* rects = static_cast<const GradientRect*>(meshes);
    // Every mesh is checked before any is drawn, so a bad call leaves the bitmap as it was.
    for (std::uint32_t m = 0; m < meshCount; ++m)
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount)
            return false;
    const bool horizontal = mode == GRADIENT_FILL_RECT_H;
    for (std::uint32_t m = 0; m < meshCount; ++m)
        FillMesh(surface,
            Order(vertices[rects[m].UpperLeft], vertices[rects[m].LowerRight], surface.ViewportOrigin(), horizontal));
    return true;
}

} // namespace lupix::raster
