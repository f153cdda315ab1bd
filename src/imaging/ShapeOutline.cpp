#include "DrawingObjects.h"
#include "ImageOperations.h"

#include <algorithm>

namespace lupix {

namespace {

int Pinned(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

gdi::Region CreateDiamondRgn(int centreX, int centreY, std::uint16_t half)
{
    const std::int64_t x = centreX;
    const std::int64_t y = centreY;
    const gdi::Point corners[4] = { { Pinned(x - half), centreY }, { centreX, Pinned(y - half) },
        { Pinned(x + half), centreY }, { centreX, Pinned(y + half) } };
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
    const gdi::Brush previousBrush = gdi::SelectObject(target, NullBrush);
    const gdi::Pen previousPen = gdi::SelectObject(target, BlackPen);
    const std::int64_t left = rect.left;
    const std::int64_t top = rect.top;
    const std::int64_t right = rect.right;
    const std::int64_t bottom = rect.bottom;
    switch (shapeIndex) {
    case kSquare:
        gdi::Rectangle(target, Pinned(left), Pinned(top), Pinned(right - 1), Pinned(bottom - 1));
        break;
    case kCircle:
        gdi::Ellipse(target, Pinned(left + 1), Pinned(top + 1), Pinned(right - 2), Pinned(bottom - 2));
        break;
    case kRoundSquare:
        gdi::RoundRect(target, Pinned(left + 1), Pinned(top + 1), Pinned(right - 2), Pinned(bottom - 2), 20, 20);
        break;
    case kDiamond:
        DrawDiamond(target, Pinned(left + 1), Pinned(top + 1), Pinned(right - 1), Pinned(bottom - 1));
        break;
    default:
        break;
    }
    gdi::SelectObject(target, previousBrush);
    gdi::SelectObject(target, previousPen);
}

} // namespace lupix
