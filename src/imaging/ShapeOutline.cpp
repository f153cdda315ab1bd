#include "DrawingObjects.h"
#include "ImageOperations.h"

namespace lupix::imaging {

using raster::ClampToInt32;

raster::Region CreateDiamondRgn(int centreX, int centreY, std::uint16_t half)
{
    const std::int64_t x = centreX;
    const std::int64_t y = centreY;
    const raster::Point corners[4] = { { ClampToInt32(x - half), centreY }, { centreX, ClampToInt32(y - half) },
        { ClampToInt32(x + half), centreY }, { centreX, ClampToInt32(y + half) } };
    return raster::CreatePolygonRgn(corners, 4, raster::ALTERNATE);
}

namespace {

// The diamond through the midpoints of the box's edges; midpoints truncate toward zero.
raster::Region DiamondInBox(int x1, int y1, int x2, int y2)
{
    const int middleX = static_cast<int>((std::int64_t { x1 } + x2) / 2);
    const int middleY = static_cast<int>((std::int64_t { y1 } + y2) / 2);
    const raster::Point corners[4] = { { x1, middleY }, { middleX, y1 }, { x2, middleY }, { middleX, y2 } };
    return raster::CreatePolygonRgn(corners, 4, raster::ALTERNATE);
}

// Hands the outline's shape for a shape index inside a rectangle to `draw`; nothing for
// indices above 3.
template <typename Draw> void WithOutlineShape(const raster::Rect& rect, std::uint8_t shapeIndex, Draw&& draw)
{
    const std::int64_t left = rect.left;
    const std::int64_t top = rect.top;
    const std::int64_t right = rect.right;
    const std::int64_t bottom = rect.bottom;
    switch (shapeIndex) {
    case kSquare:
        draw(raster::CreateRectRgn(
            ClampToInt32(left), ClampToInt32(top), ClampToInt32(right - 1), ClampToInt32(bottom - 1)));
        break;
    case kCircle:
        draw(raster::CreateEllipticRgn(
            ClampToInt32(left + 1), ClampToInt32(top + 1), ClampToInt32(right - 2), ClampToInt32(bottom - 2)));
        break;
    case kRoundSquare:
        draw(raster::CreateRoundRectRgn(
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

void DrawDiamond(raster::Surface& target, int x1, int y1, int x2, int y2)
{
    raster::DrawShape(target, DiamondInBox(x1, y1, x2, y2));
}

void DrawShapeOutline(raster::Surface& target, const raster::Rect& rect, std::uint8_t shapeIndex)
{
    const raster::ScopedBrush brush(target, NullBrush);
    const raster::ScopedPen pen(target, BlackPen);
    WithOutlineShape(rect, shapeIndex, [&](raster::Region&& shape) { raster::DrawShape(target, std::move(shape)); });
}

raster::Region ShapeOutlineRgn(const raster::Rect& rect, std::uint8_t shapeIndex)
{
    raster::Region outline;
    WithOutlineShape(rect, shapeIndex, [&](const raster::Region& shape) { outline = raster::InnerBorder(shape); });
    return outline;
}

bool OutlineMovesWithSquare(std::uint16_t size, raster::Point at, std::uint8_t shapeIndex)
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

} // namespace lupix::imaging
