/*
 * Builds the diamond region and draws the lens outlines. Coordinates are widened to 64 bits before
 * they are offset or summed, so extreme positions cannot overflow int. The outline's diamond case
 * passes its inset box to the polygon helper, which selects no pen or brush itself and relies on
 * those its caller has set.
 */
#include "DrawingObjects.h"
#include "ImageOperations.h"

namespace lupix {

using gdi::ClampToInt32;

gdi::Region CreateDiamondRgn(int centreX, int centreY, std::uint16_t half)
{
    // Adding half to a centre near the int limit would overflow in 32 bits.
    const std::int64_t x = centreX;
    const std::int64_t y = centreY;
    const gdi::Point corners[4] = { { ClampToInt32(x - half), centreY }, { centreX, ClampToInt32(y - half) },
        { ClampToInt32(x + half), centreY }, { centreX, ClampToInt32(y + half) } };
    return gdi::CreatePolygonRgn(corners, 4, gdi::ALTERNATE);
}

void DrawDiamond(gdi::Surface& target, int x1, int y1, int x2, int y2)
{
    // Midpoints truncate toward zero.
    const int middleX = static_cast<int>((std::int64_t { x1 } + x2) / 2);
    const int middleY = static_cast<int>((std::int64_t { y1 } + y2) / 2);
    const gdi::Point corners[4] = { { x1, middleY }, { middleX, y1 }, { x2, middleY }, { middleX, y2 } };
    gdi::Polygon(target, corners, 4);
}

void DrawShapeOutline(gdi::Surface& target, const gdi::Rect& rect, std::uint8_t shapeIndex)
{
    // Both selections last until the function returns, so they also cover the polygon drawn by
    // DrawDiamond.
    const gdi::ScopedBrush brush(target, NullBrush);
    const gdi::ScopedPen pen(target, BlackPen);
    const std::int64_t left = rect.left;
    const std::int64_t top = rect.top;
    const std::int64_t right = rect.right;
    const std::int64_t bottom = rect.bottom;
    switch (shapeIndex) {
    case kSquare:
        gdi::Rectangle(
            target, ClampToInt32(left), ClampToInt32(top), ClampToInt32(right - 1), ClampToInt32(bottom - 1));
        break;
    case kCircle:
        gdi::Ellipse(
            target, ClampToInt32(left + 1), ClampToInt32(top + 1), ClampToInt32(right - 2), ClampToInt32(bottom - 2));
        break;
    case kRoundSquare:
        // Same inset box as the circle, with corner ellipses 20 wide and 20 high.
        gdi::RoundRect(target, ClampToInt32(left + 1), ClampToInt32(top + 1), ClampToInt32(right - 2),
            ClampToInt32(bottom - 2), 20, 20);
        break;
    case kDiamond:
        // A rect of 0, 0, 100, 100 passes 1, 1, 99, 99, giving corners (1, 50), (50, 1), (99, 50)
        // and (50, 99).
        DrawDiamond(
            target, ClampToInt32(left + 1), ClampToInt32(top + 1), ClampToInt32(right - 1), ClampToInt32(bottom - 1));
        break;
    default:
        break;
    }
}

} // namespace lupix
