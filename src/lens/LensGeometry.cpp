#include "LensGeometry.h"

#include "imaging/ImageOperations.h"

namespace lupix {

gdi::Rect LensSquare(gdi::Point centre, std::uint16_t size)
{
    const std::int64_t left = std::int64_t { centre.x } - size / 2;
    const std::int64_t top = std::int64_t { centre.y } - size / 2;
    return gdi::ClampedRect(left, top, left + size, top + size);
}

SourceSquare SourceSquareAt(const LensSettings& settings, gdi::Point centre)
{
    const std::int64_t size = settings.LensSize;
    const std::int64_t offset = (size * ZoomDenOf(settings) / ZoomNumOf(settings)) / 2;
    return { { gdi::ClampToInt32(centre.x - offset), gdi::ClampToInt32(centre.y - offset) },
        gdi::MulDiv(settings.LensSize, ZoomDenOf(settings), ZoomNumOf(settings)) };
}

int GridDivisor(const LensSettings& settings)
{
    return static_cast<int>(gdi::RoundHalfEven(std::int64_t { settings.LensSize } + 1, ZoomNumOf(settings)));
}

gdi::Region LensShape(const LensSettings& settings, const gdi::Rect& square)
{
    switch (ShapeIndexOf(settings)) {
    case kCircle:
        return gdi::CreateEllipticRgnIndirect(square);
    case kRoundSquare:
        return gdi::CreateRoundRectRgn(square.left, square.top, square.right, square.bottom, 20, 20);
    case kDiamond: {
        const int half = settings.LensSize / 2;
        return CreateDiamondRgn(gdi::ClampToInt32(std::int64_t { square.left } + half),
            gdi::ClampToInt32(std::int64_t { square.top } + half), static_cast<std::uint16_t>(half));
    }
    default:
        return gdi::CreateRectRgnIndirect(square);
    }
}

} // namespace lupix
