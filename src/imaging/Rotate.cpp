#include "DrawingObjects.h"
#include "ImageOperations.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace lupix::imaging {

void RotateBitmap(const raster::Bitmap& source, raster::Bitmap& destination, std::uint8_t mode)
{
    RotateBitmap(source, destination, mode, FoundTransfer());
}

void RotateBitmap(const raster::Bitmap& source, raster::Bitmap& destination, std::uint8_t mode, PlgBltFunction transfer)
{
    raster::Bitmap scratch;
    RotateBitmap(source, destination, mode, transfer, scratch);
}

void RotateBitmap(const raster::Bitmap& source, raster::Bitmap& destination, std::uint8_t mode, PlgBltFunction transfer,
    raster::Bitmap& scratch)
{
    if (transfer == nullptr) {
        destination.Assign(source);
        return;
    }
    if (mode > 6)
        mode = 0;
    if (mode == 0 && &source == &destination)
        return;
    const int w = source.Width();
    const int h = source.Height();
    const bool sameShape = mode == 0 || mode == 2 || mode == 5;
    // All work goes through the scratch bitmap, so turning a bitmap in place is safe. It starts
    // black, as a new bitmap would, wherever the transfer leaves it alone; one of the right
    // size is cleared rather than made again, which costs less than a new one's pages.
    const int turnedWidth = sameShape ? w : h;
    const int turnedHeight = sameShape ? h : w;
    raster::Bitmap& turned = scratch;
    assert(&scratch != &source && &scratch != &destination);
    if (turned.Width() == turnedWidth && turned.Height() == turnedHeight && turned.Format() == source.Format()) {
        for (int y = 0; y < turnedHeight; ++y)
            std::memset(turned.ScanLine(y), 0, turned.RowBytes());
    } else {
        turned = raster::Bitmap {};
        turned = raster::Bitmap(turnedWidth, turnedHeight, source.Format());
    }
    turned.MutableColorTable() = source.ColorTable();
    raster::Surface canvas(turned);
    if (mode == 0) {
        raster::BitBlt(canvas, 0, 0, w, h, source, 0, 0, raster::SRCCOPY);
    } else {
        // Images of the source's upper-left, upper-right and lower-left corners. The
        // transfer takes corner positions, so the half turn names the far corners (w, h).
        raster::Point corners[3];
        switch (mode) {
        case 1:
        case 6:
            corners[0] = { h, 0 };
            corners[1] = { h, w };
            corners[2] = { 0, 0 };
            break;
        case 2:
        case 5:
            corners[0] = { w, h };
            corners[1] = { 0, h };
            corners[2] = { w, 0 };
            break;
        default: // 3 and 4
            corners[0] = { 0, w };
            corners[1] = { 0, 0 };
            corners[2] = { h, w };
            break;
        }
        transfer(canvas, corners, source, 0, 0, w, h, nullptr, 0, 0);
    }
    // The destination's old pixels stay in the scratch for the next turn.
    std::swap(destination, turned);
}

bool DrawBitmapAt(
    raster::Surface& target, const raster::Bitmap& bitmap, raster::Point point, raster::RasterOperation rop)
{
    return raster::BitBlt(target, point.x, point.y, bitmap.Width(), bitmap.Height(), bitmap, 0, 0, rop);
}

} // namespace lupix::imaging
