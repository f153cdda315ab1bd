#include "DrawingObjects.h"
#include "ImageOperations.h"

namespace lupix {

using gdi::ClampToInt32;

gdi::Region CreateDiamondRgn(int centreX, int centreY, std::uint16_t half)
{
    const std::int64_t x = centreX;
    const std::int64_t y = centreY;
    const gdi::Point corners[4] = { { ClampToInt32(x - half), centreY }, { centreX, ClampToInt32(y - half) },
        { ClampToInt32(x + half), centreY }, { centreX, ClampToInt32(y + half) } };
    return gdi::CreatePolygonRgn(corners, 4, gdi::ALTERNATE);
}

namespace {

// The diamond through the midpoints of the box's edges; midpoints truncate toward zero.
gdi::Region DiamondInBox(int x1, int y1, int x2, int y2)
{
    const int middleX = static_cast<int>((std::int64_t { x1 } + x2) / 2);
    const int middleY = static_cast<int>((std::int64_t { y1 } + y2) / 2);
    const gdi::Point corners[4] = { { x1, middleY }, { middleX, y1 }, { x2, middleY }, { middleX, y2 } };
    return gdi::CreatePolygonRgn(corners, 4, gdi::ALTERNATE);
}

// Hands the outline's shape for a shape index inside a rectangle to `draw`; nothing for
// indices above 3.
template <typename Draw> void WithOutlineShape(const gdi::Rect& rect, std::uint8_t shapeIndex, Draw&& draw)
{
    const std::int64_t left = rect.left;
    const std::int64_t top = rect.top;
    const std::int64_t right = rect.right;
    const std::int64_t bottom = rect.bottom;
    switch (shapeIndex) {
    case kSquare:
        draw(gdi::CreateRectRgn(
            ClampToInt32(left), ClampToInt32(top), ClampToInt32(right - 1), ClampToInt32(bottom - 1)));
        break;
    case kCircle:
        draw(gdi::CreateEllipticRgn(
            ClampToInt32(left + 1), ClampToInt32(top + 1), ClampToInt32(right - 2), ClampToInt32(bottom - 2)));
        break;
    case kRoundSquare:
        draw(gdi::CreateRoundRectRgn(
            ClampToInt32(left + 1), ClampToInt32(top + 1), ClampToInt32(right - 2), ClampToInt32(bottom - 2), 20, 20));
        break;
    case kDiamond:
        draw(DiamondInBox(
            ClampToInt32(left + 1), ClampToInt32(top + 1), ClampToInt32(right - 1), ClampToInt32(bottom - 1)));
        break;
    default:
        break;
    }
}

} // namespace

void DrawDiamond(gdi::Surface& target, int x1, int y1, int x2, int y2)
{
    gdi::DrawShape(target, DiamondInBox(x1, y1, x2, y2));
}

void DrawShapeOutline(gdi::Surface& target, const gdi::Rect& rect, std::uint8_t shapeIndex)
{
    const gdi::ScopedBrush brush(target, NullBrush);
    const gdi::ScopedPen pen(target, BlackPen);
    WithOutlineShape(rect, shapeIndex, [&](gdi::Region&& shape) { gdi::DrawShape(target, std::move(shape)); });
}

gdi::Region ShapeOutlineRgn(const gdi::Rect& rect, std::uint8_t shapeIndex)
{
    gdi::Region outline;
    WithOutlineShape(rect, shapeIndex, [&](const gdi::Region& shape) { outline = gdi::InnerBorder(shape); });
    return outline;
}

bool OutlineMovesWithSquare(std::uint16_t size, gdi::Point at, std::uint8_t shapeIndex)
{
    // Every edge of the outline must stay inside the int range, where nothing is pinned.
    const std::int64_t right = std::int64_t { at.x } + size;
    const std::int64_t bottom = std::int64_t { at.y } + size;
    if (right > INT32_MAX || bottom > INT32_MAX)
        return false;
    // The diamond's middle is the sum of its edges halved toward zero, which moves with the
    // square only while that sum is not negative.
    return shapeIndex != kDiamond || (std::int64_t { at.x } * 2 + size >= 0 && std::int64_t { at.y } * 2 + size >= 0);
}

} // namespace lupix
