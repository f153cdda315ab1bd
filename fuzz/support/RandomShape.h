/*
 * Picks one closed shape from the fuzzer's bytes and keeps it as plain numbers, so that the same
 * shape can be turned into a region by RegionOf and drawn on a surface by DrawShape. RandomShape
 * fills a ShapeSpec once; the other two only read it and switch on its kind to choose the library
 * call. The two switches must stay in step, or a spec's region and its drawing would be different
 * shapes.
 */
#pragma once

#include "FuzzInput.h"
#include "raster/Gdi.h"

#include <cstdint>
#include <vector>

// A closed shape as the drawing calls and region calls take it, from the fuzzer's bytes.
namespace fuzzing {

// RandomShape casts a number from 0 to 3 to this type, so a new kind also needs that range widened
// and a case in both switches.
enum class ShapeKind { Rect, Ellipse, RoundRect, Polygon };

// A polygon uses only the points, and the corner sizes count only for a round rectangle; unused
// fields keep their defaults. Nothing here sorts the edges, so left may exceed right and top may
// exceed bottom.
struct ShapeSpec {
    ShapeKind kind = ShapeKind::Rect;
    int left = 0, top = 0, right = 0, bottom = 0;
    int cornerWidth = 0, cornerHeight = 0;
    std::vector<lupix::raster::Point> points;
};

// Coordinates mostly within `margin` of [0, width) x [0, height).
inline ShapeSpec RandomShape(FuzzedDataProvider& input, int width, int height, int margin = 24)
{
    ShapeSpec shape;
    shape.kind = static_cast<ShapeKind>(input.ConsumeIntegralInRange(0, 3));
    auto x = [&] { return Coordinate(input, -margin, std::int64_t { width } + margin); };
    auto y = [&] { return Coordinate(input, -margin, std::int64_t { height } + margin); };
    if (shape.kind == ShapeKind::Polygon) {
        // Counts below 3 occur too, so the calls also meet an empty list and outlines that enclose
        // no area.
        const int count = input.ConsumeIntegralInRange(0, 64);
        for (int i = 0; i < count; ++i) {
            const int px = x();
            shape.points.push_back({ px, y() });
        }
        return shape;
    }
    shape.left = x();
    shape.top = y();
    shape.right = x();
    shape.bottom = y();
    if (shape.kind == ShapeKind::RoundRect) {
        shape.cornerWidth = Coordinate(input, -4, 64);
        shape.cornerHeight = Coordinate(input, -4, 64);
    }
    return shape;
}

inline lupix::raster::Region RegionOf(const ShapeSpec& shape)
{
    switch (shape.kind) {
    case ShapeKind::Ellipse:
        return lupix::raster::CreateEllipticRgn(shape.left, shape.top, shape.right, shape.bottom);
    case ShapeKind::RoundRect:
        return lupix::raster::CreateRoundRectRgn(
            shape.left, shape.top, shape.right, shape.bottom, shape.cornerWidth, shape.cornerHeight);
    case ShapeKind::Polygon:
        return lupix::raster::CreatePolygonRgn(
            shape.points.data(), static_cast<int>(shape.points.size()), lupix::raster::ALTERNATE);
    case ShapeKind::Rect:
        break;
    }
    return lupix::raster::CreateRectRgn(shape.left, shape.top, shape.right, shape.bottom);
}

// Draws the shape with the surface's pen and brush; returns what the drawing call returns.
inline bool DrawShape(lupix::raster::Surface& surface, const ShapeSpec& shape)
{
    switch (shape.kind) {
    case ShapeKind::Ellipse:
        return lupix::raster::Ellipse(surface, shape.left, shape.top, shape.right, shape.bottom);
    case ShapeKind::RoundRect:
        return lupix::raster::RoundRect(
            surface, shape.left, shape.top, shape.right, shape.bottom, shape.cornerWidth, shape.cornerHeight);
    case ShapeKind::Polygon:
        return lupix::raster::Polygon(surface, shape.points.data(), static_cast<int>(shape.points.size()));
    case ShapeKind::Rect:
        break;
    }
    return lupix::raster::Rectangle(surface, shape.left, shape.top, shape.right, shape.bottom);
}

} // namespace fuzzing
