#pragma once

#include "Surface.h"

#include <cstdint>

namespace lupix::raster {

// One corner of a gradient: a logical point and its colour in 16 bits per channel.
struct TriVertex {
    std::int32_t x;
    std::int32_t y;
    std::uint16_t Red;
    std::uint16_t Green;
    std::uint16_t Blue;
    std::uint16_t Alpha;
};

// A rectangle mesh: indices of two vertices that are opposite corners of the rectangle.
struct GradientRect {
    std::uint32_t UpperLeft;
    std::uint32_t LowerRight;
};

// The colour changes from left to right (H) or from top to bottom (V).
inline constexpr std::uint32_t GRADIENT_FILL_RECT_H = 0;
inline constexpr std::uint32_t GRADIENT_FILL_RECT_V = 1;

// The interpolation rule, shared by every pixel format: the gradient runs over n steps, the
// rectangle's width (H) or height (V), and step i (0 for the left column or top row) gets,
// per 16-bit channel,
//
//     c = c0 + (c1 - c0) * i / n        (exact integers, the quotient truncated toward zero)
//
// and the 8-bit channel drawn is c >> 8. Truncation toward zero means a falling ramp rounds
// up, toward its first colour. The last column or row (i = n - 1) therefore never quite
// reaches c1: c1 is the colour of the edge just outside the half-open rectangle.
constexpr std::uint16_t GradientStep(std::uint16_t c0, std::uint16_t c1, std::int64_t i, std::int64_t n)
{
    return static_cast<std::uint16_t>(c0 + (std::int64_t { c1 } - c0) * i / n);
}

static_assert(GradientStep(0xDDDD, 0xFBFB, 330, 331) >> 8 == 251);
static_assert(GradientStep(0x0000, 0xFFFF, 1, 4) == 0x3FFF); // 16383.75
static_assert(GradientStep(0xFFFF, 0x0000, 1, 4) == 0xC000); // 65535 - 16383.75, truncated toward c0

// Fills each mesh of `meshes` (meshCount rectangles, GradientRect for both modes) with a
// linear gradient between its two vertices.
//
// Which vertex the gradient starts from is decided by coordinates, not by the names of the
// mesh's fields: the rectangle is [min x, max x) x [min y, max y) of the two vertices, and
// the first colour is that of the vertex with the smaller x (H) or the smaller y (V). So a
// mesh whose UpperLeft names the lower-right vertex draws exactly as its mirror does.
//
// Coordinates are logical (the viewport origin applies); only pixels inside the bitmap and
// the clip region change, but a pixel's colour depends on its place in the whole rectangle,
// so clipping never shifts the gradient. Every pixel format is drawn; an 8-bit bitmap takes
// the nearest entry of its colour table. Alpha is ignored: a 32-bit pixel's fourth byte is
// no colour here. A rectangle of zero width or height draws nothing.
//
// Returns false, drawing nothing, for a null array with a non-zero count, a vertex index
// past vertexCount, or a mode other than GRADIENT_FILL_RECT_H and GRADIENT_FILL_RECT_V
// (triangle meshes are not drawn); true otherwise.
bool GradientFill(Surface& surface, const TriVertex* vertices, std::uint32_t vertexCount, const void* meshes,
    std::uint32_t meshCount, std::uint32_t mode);

} // namespace lupix::raster
