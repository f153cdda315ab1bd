/*
 * Turns a centre point and the lens settings into the square on the screen, the square of the
 * snapshot it magnifies, the grid divisor and the clipping region, all in integer arithmetic.
 */
#include "LensGeometry.h"

#include "imaging/ImageOperations.h"

namespace lupix::lens {

raster::Rect LensSquare(raster::Point centre, std::uint16_t size)
{
    // Computed in 64 bits so that a centre near the int32 limits can't overflow before clamping.
    // Centre 100 with size 5 gives 98 to 103.
    const std::int64_t left = std::int64_t { centre.x } - size / 2;
    const std::int64_t top = std::int64_t { centre.y } - size / 2;
    return raster::ClampedRect(left, top, left + size, top + size);
}

SourceSquare SourceSquareAt(const LensSettings& settings, raster::Point centre)
{
    const std::int64_t size = settings.LensSize;
    // Size 200 at zoom 1/2 reads 400 pixels, starting 200 before the centre.
    const std::int64_t offset = (size * ZoomDenOf(settings) / ZoomNumOf(settings)) / 2;
    return { { raster::ClampToInt32(centre.x - offset), raster::ClampToInt32(centre.y - offset) },
        raster::MulDiv(settings.LensSize, ZoomDenOf(settings), ZoomNumOf(settings)) };
}

int GridDivisor(const LensSettings& settings)
{
    // Halves go to the even number: size 200 with numerator 2 gives 201/2, so 100.
    return static_cast<int>(raster::RoundHalfEven(std::int64_t { settings.LensSize } + 1, ZoomNumOf(settings)));
}

raster::Region LensShape(const LensSettings& settings, const raster::Rect& square)
{
    switch (ShapeIndexOf(settings)) {
    case imaging::kCircle:
        return raster::CreateEllipticRgnIndirect(square);
    case imaging::kRoundSquare:
        return raster::CreateRoundRectRgn(square.left, square.top, square.right, square.bottom, 20, 20);
    case imaging::kDiamond: {
        const int half = settings.LensSize / 2;
        return imaging::CreateDiamondRgn(raster::ClampToInt32(std::int64_t { square.left } + half),
            raster::ClampToInt32(std::int64_t { square.top } + half), static_cast<std::uint16_t>(half));
    }
    // Any other shape index gets the full square.
    default:
        return raster::CreateRectRgnIndirect(square);
    }
}

} // namespace lupix::lens
