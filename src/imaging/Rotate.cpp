#include "DrawingObjects.h"
#include "ImageOperations.h"

namespace lupix {

void RotateBitmap(const gdi::Bitmap& source, gdi::Bitmap& destination, std::uint8_t mode)
{
    RotateBitmap(source, destination, mode, FoundTransfer());
}

void RotateBitmap(const gdi::Bitmap& source, gdi::Bitmap& destination, std::uint8_t mode, PlgBltFunction transfer)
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
    // All work goes through a temporary, so turning a bitmap in place is safe.
    gdi::Bitmap turned(sameShape ? w : h, sameShape ? h : w, source.Format());
    turned.MutableColorTable() = source.ColorTable();
    gdi::Surface canvas(turned);
    if (mode == 0) {
        gdi::BitBlt(canvas, 0, 0, w, h, source, 0, 0, gdi::SRCCOPY);
    } else {
        // Images of the source's upper-left, upper-right and lower-left corners. The
        // transfer takes corner positions, so the half turn names the far corners (w, h).
        gdi::Point corners[3];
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
    destination = std::move(turned);
}

bool DrawBitmapAt(gdi::Surface& target, const gdi::Bitmap& bitmap, gdi::Point point, gdi::RasterOperation rop)
{
    return gdi::BitBlt(target, point.x, point.y, bitmap.Width(), bitmap.Height(), bitmap, 0, 0, rop);
}

} // namespace lupix
