#include "ImageOperations.h"

#include <algorithm>
#include <vector>

namespace lupix::imaging {

namespace {

bool DrawsGrid(int size, std::uint8_t zoomNum, std::uint8_t zoomDen)
{
    return size > 0 && zoomNum != 0 && zoomDen != 0 && zoomNum / zoomDen >= 4;
}

void Invert(std::uint8_t* pixels, const std::uint8_t* mask, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        pixels[i] ^= mask[i];
}

} // namespace

// The grid is lines in invert mode: for i = 0 .. size div zoomNum and d = MulDiv(i, size,
// divisor), a line from (d, 0) to (d, size - 1) and one from (0, d) to (size - 1, d), end
// points left out. Inversions commute and two cancel, so a pixel ends up inverted when an odd
// number of lines pass it; that is worked out per column and per row first, as XOR masks for
// a row of the lens, and the pixels are then inverted row by row, in memory order.
void GridMasks::Prepare(int divisor, int size, int zoomNum, raster::PixelFormat format)
{
    if (ready_ && divisor == divisor_ && size == size_ && zoomNum == zoomNum_ && format == format_)
        return;
    ready_ = true;
    divisor_ = divisor;
    size_ = size;
    zoomNum_ = zoomNum;
    format_ = format;
    oddRow_.assign(static_cast<std::size_t>(size), false);
    oddColumn_.assign(static_cast<std::size_t>(size), false);
    for (int i = 0; i <= size / zoomNum; ++i) {
        const int d = raster::MulDiv(i, size, divisor);
        if (d >= 0 && d < size) {
            oddColumn_[static_cast<std::size_t>(d)] = !oddColumn_[static_cast<std::size_t>(d)];
            oddRow_[static_cast<std::size_t>(d)] = !oddRow_[static_cast<std::size_t>(d)];
        }
    }
    // Vertical lines stop before row size - 1, horizontal ones before column size - 1.
    const int bytes = raster::BytesPerPixel(format);
    const int colourBytes = bytes == 4 ? 3 : bytes;
    columnsOnly_.assign(static_cast<std::size_t>(size) * bytes, 0);
    withRow_.assign(columnsOnly_.size(), 0);
    rowOnly_.assign(columnsOnly_.size(), 0);
    for (int x = 0; x < size; ++x) {
        const std::uint8_t horizontal = x < size - 1 ? 0xFF : 0x00;
        const std::uint8_t vertical = oddColumn_[static_cast<std::size_t>(x)] ? 0xFF : 0x00;
        for (int b = 0; b < colourBytes; ++b) {
            const std::size_t at = static_cast<std::size_t>(x) * bytes + b;
            columnsOnly_[at] = vertical;
            withRow_[at] = static_cast<std::uint8_t>(vertical ^ horizontal);
            rowOnly_[at] = horizontal;
        }
    }
}

const std::uint8_t* GridMasks::Row(int y) const
{
    const bool vertical = y < size_ - 1;
    const bool horizontal = oddRow_[static_cast<std::size_t>(y)];
    if (vertical)
        return horizontal ? withRow_.data() : columnsOnly_.data();
    return horizontal ? rowOnly_.data() : nullptr;
}

void DrawGrid(raster::Bitmap& lens, int divisor, std::uint16_t lensSize, std::uint8_t zoomNum, std::uint8_t zoomDen)
{
    GridMasks masks;
    DrawGrid(lens, divisor, lensSize, zoomNum, zoomDen, masks);
}

void DrawGrid(raster::Bitmap& lens, int divisor, std::uint16_t lensSize, std::uint8_t zoomNum, std::uint8_t zoomDen,
    GridMasks& masks)
{
    const int size = lensSize;
    if (!DrawsGrid(size, zoomNum, zoomDen))
        return;
    masks.Prepare(divisor, size, zoomNum, lens.Format());
    const int width = std::min(size, lens.Width());
    const std::size_t bytes = static_cast<std::size_t>(width) * raster::BytesPerPixel(lens.Format());
    for (int y = 0; y < std::min(size, lens.Height()); ++y)
        if (const std::uint8_t* mask = masks.Row(y))
            Invert(lens.ScanLine(y), mask, bytes);
}

void InvertGridOn(raster::Surface& target, raster::Point lensOrigin, int divisor, std::uint16_t lensSize,
    std::uint8_t zoomNum, std::uint8_t zoomDen)
{
    GridMasks masks;
    InvertGridOn(target, lensOrigin, divisor, lensSize, zoomNum, zoomDen, masks);
}

void InvertGridOn(raster::Surface& target, raster::Point lensOrigin, int divisor, std::uint16_t lensSize,
    std::uint8_t zoomNum, std::uint8_t zoomDen, GridMasks& masks)
{
    const int size = lensSize;
    if (!DrawsGrid(size, zoomNum, zoomDen))
        return;
    raster::Bitmap& bitmap = target.Target();
    masks.Prepare(divisor, size, zoomNum, bitmap.Format());
    const int pixelBytes = raster::BytesPerPixel(bitmap.Format());
    const std::int64_t left = std::int64_t { lensOrigin.x } + target.ViewportOrigin().x;
    const std::int64_t top = std::int64_t { lensOrigin.y } + target.ViewportOrigin().y;
    target.ForEachDrawableRect(raster::ClampedRect(left, top, left + size, top + size), [&](const raster::Rect& piece) {
        const std::size_t bytes = static_cast<std::size_t>(piece.Width()) * pixelBytes;
        for (int y = piece.top; y < piece.bottom; ++y)
            if (const std::uint8_t* mask = masks.Row(static_cast<int>(y - top)))
                Invert(bitmap.ScanLine(y) + static_cast<std::ptrdiff_t>(piece.left) * pixelBytes,
                    mask + (piece.left - left) * pixelBytes, bytes);
        target.AddDamage(piece);
    });
}

} // namespace lupix::imaging
