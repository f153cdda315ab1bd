#pragma once

#include "RandomShape.h"
#include "raster/Arithmetic.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Which pixels a shape region holds, worked out for one pixel at a time from the rules the
// region calls document: a pixel belongs to a curved or slanted shape when its centre lies
// inside the outline (on the outline counts for ellipses); polygons fill even-odd.
namespace fuzzing {

using lupix::raster::Int128;

struct ShapeBox {
    std::int64_t left, top, width, height;
    bool valid;
};

inline ShapeBox BoxOf(const ShapeSpec& shape, bool limited)
{
    const std::int64_t l = std::min(shape.left, shape.right);
    const std::int64_t t = std::min(shape.top, shape.bottom);
    const std::int64_t w = std::int64_t { std::max(shape.left, shape.right) } - l;
    const std::int64_t h = std::int64_t { std::max(shape.top, shape.bottom) } - t;
    const bool valid
        = w > 0 && h > 0 && (!limited || (w <= lupix::raster::kMaxShapeExtent && h <= lupix::raster::kMaxShapeExtent));
    return { l, t, w, h, valid };
}

// Column c of row r of the ellipse inscribed in a width x height box.
inline bool InEllipse(std::int64_t width, std::int64_t height, std::int64_t c, std::int64_t r)
{
    const Int128 dx = Int128 { 2 } * c + 1 - width;
    const Int128 dy = Int128 { 2 } * r + 1 - height;
    const Int128 w2 = Int128 { width } * width;
    const Int128 h2 = Int128 { height } * height;
    return dx * dx * h2 + dy * dy * w2 <= w2 * h2;
}

inline bool InRoundRect(const ShapeSpec& shape, const ShapeBox& box, std::int64_t c, std::int64_t r)
{
    const std::int64_t ew = std::min<std::int64_t>(std::llabs(shape.cornerWidth), box.width);
    const std::int64_t eh = std::min<std::int64_t>(std::llabs(shape.cornerHeight), box.height);
    if (ew < 2 || eh < 2)
        return true;
    const std::int64_t curvedRows = eh / 2;
    std::int64_t ellipseRow = -1;
    if (r < curvedRows)
        ellipseRow = r;
    else if (r >= box.height - curvedRows)
        ellipseRow = r - (box.height - eh);
    if (ellipseRow < 0)
        return true;
    // The ellipse's row is an interval symmetric about its centre, so a corner row holds the
    // pixels that are at least as far in from both ends as the ellipse's row is from its own.
    const std::int64_t fromEnd = std::min(c, box.width - 1 - c);
    const std::int64_t centre = (ew - 1) / 2;
    if (!InEllipse(ew, eh, centre, ellipseRow))
        return false;
    return fromEnd >= centre || InEllipse(ew, eh, fromEnd, ellipseRow);
}

// Even-odd: the crossings of the row's centre line that lie at or left of the pixel's centre.
inline bool InPolygon(const ShapeSpec& shape, lupix::raster::Point p)
{
    const auto& points = shape.points;
    const std::int64_t centre2 = 2 * std::int64_t { p.y } + 1;
    int crossings = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const lupix::raster::Point a = points[i];
        const lupix::raster::Point b = points[(i + 1) % points.size()];
        if ((centre2 > 2 * std::int64_t { a.y }) == (centre2 > 2 * std::int64_t { b.y }))
            continue;
        // Crossing x = a.x + (centre2 / 2 - a.y) * (b.x - a.x) / (b.y - a.y); it counts when
        // x <= p.x + 1/2.
        Int128 denominator = 2 * (Int128 { b.y } - a.y);
        Int128 numerator
            = Int128 { a.x } * denominator + (Int128 { centre2 } - 2 * Int128 { a.y }) * (Int128 { b.x } - a.x);
        if (denominator < 0) {
            denominator = -denominator;
            numerator = -numerator;
        }
        if (2 * numerator <= (2 * Int128 { p.x } + 1) * denominator)
            ++crossings;
    }
    return crossings % 2 == 1;
}

inline bool ReferenceContains(const ShapeSpec& shape, lupix::raster::Point p)
{
    if (shape.kind == ShapeKind::Polygon) {
        if (shape.points.size() < 3)
            return false;
        std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
        for (const lupix::raster::Point q : shape.points) {
            minX = std::min<std::int64_t>(minX, q.x);
            maxX = std::max<std::int64_t>(maxX, q.x);
            minY = std::min<std::int64_t>(minY, q.y);
            maxY = std::max<std::int64_t>(maxY, q.y);
        }
        if (maxY - minY > lupix::raster::kMaxShapeExtent || maxX - minX > lupix::raster::kMaxShapeExtent)
            return false;
        return InPolygon(shape, p);
    }
    const ShapeBox box = BoxOf(shape, shape.kind != ShapeKind::Rect);
    if (!box.valid)
        return false;
    const std::int64_t c = std::int64_t { p.x } - box.left;
    const std::int64_t r = std::int64_t { p.y } - box.top;
    if (c < 0 || r < 0 || c >= box.width || r >= box.height)
        return false;
    switch (shape.kind) {
    case ShapeKind::Ellipse:
        return InEllipse(box.width, box.height, c, r);
    case ShapeKind::RoundRect:
        return InRoundRect(shape, box, c, r);
    default:
        return true;
    }
}

} // namespace fuzzing
