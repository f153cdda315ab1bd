#pragma once

#include "Arithmetic.h"

#include <algorithm>
#include <cstdint>

namespace lupix::raster {

struct Point {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A rectangle covers [left, right) x [top, bottom): the right column and the bottom row are
// outside it, as for every GDI rectangle, region and transfer. It is stored as edges because
// GDI speaks in edges; width and height are derived and may be zero or negative.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr std::int64_t Width() const { return std::int64_t { right } - left; }
    constexpr std::int64_t Height() const { return std::int64_t { bottom } - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

static_assert(Rect { 0, 0, 2, 2 }.Contains({ 1, 1 }) && !Rect { 0, 0, 2, 2 }.Contains({ 2, 1 }),
    "rectangles are half-open: the right and bottom edges are outside");

// The empty rectangle when the two do not overlap.
constexpr Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
    return r.IsEmpty() ? Rect {} : r;
}

// Smallest rectangle holding both; an empty rectangle adds nothing.
constexpr Rect Union(const Rect& a, const Rect& b)
{
    if (a.IsEmpty())
        return b.IsEmpty() ? Rect {} : b;
    if (b.IsEmpty())
        return a;
    return { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom) };
}

// Builds a rectangle from 64-bit edges, pinning them to the 32-bit range. Callers use it for
// destination and source rectangles whose far edge (x + width) can leave the int range.
constexpr Rect ClampedRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return { ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom) };
}

} // namespace lupix::raster
