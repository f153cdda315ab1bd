/*
 * Copies a rectangle of pixels into a surface, converting the pixel format row by row. The bitmap
 * overload does the work: it clips the request once in 64-bit device coordinates, then converts
 * each drawable piece the surface hands it and reports that piece as damage. The surface overload
 * only resolves its source to a bitmap with device coordinates and calls the first.
 */
#include "PixelSpan.h"
#include "Transfer.h"

namespace lupix::raster {

namespace {

bool SupportedRop(RasterOperation rop) { return rop == SRCCOPY || rop == NOTSRCCOPY; }

} // namespace

bool BitBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX, int sourceY,
    RasterOperation rop)
{
    if (!SupportedRop(rop))
        return false;
    // The operation is checked first, so an unsupported one fails even for an empty size, while an
    // empty size alone succeeds and draws nothing.
    if (width <= 0 || height <= 0)
        return true;
    const std::int64_t left = std::int64_t { x } + destination.ViewportOrigin().x;
    const std::int64_t top = std::int64_t { y } + destination.ViewportOrigin().y;
    // Destination pixel (dx, dy) reads source pixel (dx + offsetX, dy + offsetY).
    const std::int64_t offsetX = sourceX - left;
    const std::int64_t offsetY = sourceY - top;
    // The source bounds are shifted into destination coordinates so that one intersection clips
    // both sides. With left = 10, sourceX = 4 and a source 20 wide, offsetX is -6 and the source
    // covers columns 6 to 26; a width of 30 is cut to 10 to 26.
    Rect area = Intersect(ClampedRect(left, top, left + width, top + height),
        ClampedRect(-offsetX, -offsetY, source.Width() - offsetX, source.Height() - offsetY));
    area = Intersect(area, destination.Target().Bounds());
    if (area.IsEmpty())
        return true;

    const Bitmap* from = &source;
    Bitmap copy;
    std::int64_t readX = offsetX;
    std::int64_t readY = offsetY;
    // Within one bitmap, writing a row could destroy pixels still to be read, so the area is
    // copied first. The copy starts at its own (0, 0), hence the new read offsets: column
    // area.left reads column 0.
    if (&source == &destination.Target()) {
        copy = detail::CopyOfArea(source,
            { static_cast<int>(area.left + offsetX), static_cast<int>(area.top + offsetY),
                static_cast<int>(area.right + offsetX), static_cast<int>(area.bottom + offsetY) });
        from = &copy;
        readX = -std::int64_t { area.left };
        readY = -std::int64_t { area.top };
    }

    Bitmap& target = destination.Target();
    const auto fromPixels = detail::SourceOf(*from);
    const auto toPixels = detail::SourceOf(target);
    const int sourceBytes = BytesPerPixel(from->Format());
    const int targetBytes = BytesPerPixel(target.Format());
    const auto inversion = rop == NOTSRCCOPY ? detail::Inversion::Invert : detail::Inversion::None;
    destination.ForEachDrawableRect(area, [&](const Rect& piece) {
        const int count = static_cast<int>(piece.Width());
        for (int row = piece.top; row < piece.bottom; ++row) {
            const std::uint8_t* in = from->ScanLine(static_cast<int>(row + readY)) + (piece.left + readX) * sourceBytes;
            std::uint8_t* out = target.ScanLine(row) + static_cast<std::ptrdiff_t>(piece.left) * targetBytes;
            detail::ConvertSpan(in, fromPixels, out, toPixels, count, inversion);
        }
        destination.AddDamage(piece);
    });
    return true;
}

bool BitBlt(Surface& destination, int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY,
    RasterOperation rop)
{
    return detail::FromSourceSurface(source, sourceX, sourceY, [&](const Bitmap& bitmap, int deviceX, int deviceY) {
        return BitBlt(destination, x, y, width, height, bitmap, deviceX, deviceY, rop);
    });
}

} // namespace lupix::raster
