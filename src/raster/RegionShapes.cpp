#include "Arithmetic.h"
#include "Region.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// Which pixels a curved or slanted shape covers: a pixel belongs to the shape when its
// centre (x + 1/2, y + 1/2) lies inside the shape's outline (on the outline counts as
// inside for ellipses). All tests are exact integer arithmetic, so a shape is the same on
// every machine and symmetric wherever the shape is.
namespace lupix::raster {

namespace {

struct Extent {
    std::int64_t left, top, width, height;
};

bool MakeExtent(int left, int top, int right, int bottom, Extent& extent)
{
    std::int64_t l = std::min(left, right);
    std::int64_t t = std::min(top, bottom);
    std::int64_t w = std::int64_t { std::max(left, right) } - l;
    std::int64_t h = std::int64_t { std::max(top, bottom) } - t;
    if (w <= 0 || h <= 0 || w > kMaxShapeExtent || h > kMaxShapeExtent)
        return false;
    extent = { l, t, w, h };
    return true;
}

// Pixels left out at each end of row `row` of the ellipse inscribed in a width x height box,
// or -1 when the row holds no pixel. Pixel x of the row is inside when
// (2x + 1 - width)^2 * height^2 + (2row + 1 - height)^2 * width^2 <= width^2 * height^2.
// Wide is an integer type that holds width^2 * height^2.
template <typename Wide> std::int64_t EllipseInsetIn(std::int64_t width, std::int64_t height, std::int64_t row)
{
    const Wide dy = 2 * row + 1 - height;
    const Wide h2 = Wide { height } * height;
    const Wide limit = Wide { width } * width * (h2 - dy * dy);
    if (limit < 0)
        return -1;
    // Largest |2x + 1 - width| allowed; it has the parity of width - 1.
    auto fits = [&](std::int64_t d) { return Wide { d } * d * h2 <= limit; };
    // A first guess only: the loops below settle it exactly.
    using Real = std::conditional_t<sizeof(Wide) <= 8, double, long double>;
    const Real estimate = std::sqrt(static_cast<Real>(limit) / static_cast<Real>(h2));
    std::int64_t d = std::min<std::int64_t>(width - 1, static_cast<std::int64_t>(estimate));
    if ((d - (width - 1)) % 2 != 0)
        d -= 1;
    while (d >= 0 && !fits(d))
        d -= 2;
    while (d + 2 <= width - 1 && fits(d + 2))
        d += 2;
    return d < 0 ? -1 : (width - 1 - d) / 2;
}

std::int64_t EllipseInset(std::int64_t width, std::int64_t height, std::int64_t row)
{
    // Up to 32768 pixels every product fits in 62 bits, and 64-bit integers are much cheaper.
    if (width <= 32768 && height <= 32768)
        return EllipseInsetIn<std::int64_t>(width, height, row);
    return EllipseInsetIn<Int128>(width, height, row);
}

Span SpanAt(std::int64_t left, std::int64_t right) { return { static_cast<int>(left), static_cast<int>(right) }; }

} // namespace

Region CreateEllipticRgn(int left, int top, int right, int bottom)
{
    Extent e;
    if (!MakeExtent(left, top, right, bottom, e))
        return {};
    RegionBuilder builder;
    for (std::int64_t row = 0; row < e.height; ++row) {
        std::int64_t inset = EllipseInset(e.width, e.height, row);
        if (inset < 0)
            continue;
        int y = static_cast<int>(e.top + row);
        // One run, never empty: the inset is under half the width.
        const Span run = SpanAt(e.left + inset, e.left + e.width - inset);
        builder.AddSortedBand(y, y + 1, { &run, 1 });
    }
    return builder.Finish();
}

Region CreateEllipticRgnIndirect(const Rect& rect)
{
    return CreateEllipticRgn(rect.left, rect.top, rect.right, rect.bottom);
}

// A rectangle whose corners are the quarters of a cornerWidth x cornerHeight ellipse (cut to
// the rectangle's own size): the top rows take the upper half of that ellipse, the bottom
// rows its lower half, and the rows between are whole.
Region CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    Extent e;
    if (!MakeExtent(left, top, right, bottom, e))
        return {};
    std::int64_t ellipseWidth = std::clamp<std::int64_t>(std::abs(std::int64_t { cornerWidth }), 0, e.width);
    std::int64_t ellipseHeight = std::clamp<std::int64_t>(std::abs(std::int64_t { cornerHeight }), 0, e.height);
    if (ellipseWidth < 2 || ellipseHeight < 2)
        return CreateRectRgn(left, top, right, bottom);
    std::int64_t curvedRows = ellipseHeight / 2;
    RegionBuilder builder;
    for (std::int64_t row = 0; row < e.height; ++row) {
        std::int64_t inset = 0;
        if (row < curvedRows)
            inset = EllipseInset(ellipseWidth, ellipseHeight, row);
        else if (row >= e.height - curvedRows)
            inset = EllipseInset(ellipseWidth, ellipseHeight, row - (e.height - ellipseHeight));
        if (inset < 0)
            continue;
        int y = static_cast<int>(e.top + row);
        // One run, never empty: the inset is under half the width.
        const Span run = SpanAt(e.left + inset, e.left + e.width - inset);
        builder.AddSortedBand(y, y + 1, { &run, 1 });
    }
    return builder.Finish();
}

// Alternate (even-odd) fill: on each row the edges are crossed at the row's centre line, the
// crossings are sorted, and the pixels whose centres lie between the first and second, third
// and fourth, ... crossing are inside. A crossing exactly on a pixel centre counts that pixel
// in on the left side of a run and out on the right side.
Region CreatePolygonRgn(const Point* points, int count, PolyFillMode /*mode*/)
{
    if (points == nullptr || count < 3)
        return {};
    std::int64_t minY = points[0].y;
    std::int64_t maxY = points[0].y;
    std::int64_t minX = points[0].x;
    std::int64_t maxX = points[0].x;
    for (int i = 1; i < count; ++i) {
        minY = std::min<std::int64_t>(minY, points[i].y);
        maxY = std::max<std::int64_t>(maxY, points[i].y);
        minX = std::min<std::int64_t>(minX, points[i].x);
        maxX = std::max<std::int64_t>(maxX, points[i].x);
    }
    if (maxY - minY > kMaxShapeExtent || maxX - minX > kMaxShapeExtent || maxY == minY)
        return {};

    RegionBuilder builder;
    std::vector<std::int64_t> crossings;
    std::vector<Span> spans;
    for (std::int64_t y = minY; y < maxY; ++y) {
        crossings.clear();
        // The row's centre line is at y + 1/2; with doubled coordinates it is 2y + 1.
        const std::int64_t centre2 = 2 * y + 1;
        for (int i = 0; i < count; ++i) {
            const Point& p = points[i];
            const Point& q = points[(i + 1) % count];
            std::int64_t y0 = 2 * std::int64_t { p.y };
            std::int64_t y1 = 2 * std::int64_t { q.y };
            if ((centre2 > y0) == (centre2 > y1))
                continue;
            // Crossing x = p.x + (centre - p.y) * (q.x - p.x) / (q.y - p.y) = numerator / denominator.
            Int128 denominator = 2 * (Int128 { q.y } - p.y);
            Int128 numerator = Int128 { p.x } * denominator + (Int128 { centre2 } - y0) * (Int128 { q.x } - p.x);
            if (denominator < 0) {
                denominator = -denominator;
                numerator = -numerator;
            }
            // First pixel whose centre x + 1/2 is at or right of the crossing:
            // x >= (2 * numerator - denominator) / (2 * denominator), rounded up.
            Int128 first = -FloorDiv(-(2 * numerator - denominator), 2 * denominator);
            crossings.push_back(static_cast<std::int64_t>(first));
        }
        std::sort(crossings.begin(), crossings.end());
        spans.clear();
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
            spans.push_back(SpanAt(crossings[k], crossings[k + 1]));
        int row = static_cast<int>(y);
        builder.AddBand(row, row + 1, spans);
    }
    return builder.Finish();
}

} // namespace lupix::raster
