#include "ImageOperations.h"

namespace lupix {

void DrawGrid(gdi::Bitmap& lens, int divisor, std::uint16_t lensSize, std::uint8_t zoomNum, std::uint8_t zoomDen)
{
    if (zoomNum == 0 || zoomDen == 0 || zoomNum / zoomDen < 4)
        return;
    gdi::Surface canvas(lens);
    // Inverted lines stay visible on any picture; where two lines cross the pixel is
    // inverted twice and keeps its colour.
    gdi::SetROP2(canvas, gdi::pmNot);
    const int size = lensSize;
    const int lines = size / zoomNum;
    for (int i = 0; i <= lines; ++i) {
        const int d = gdi::MulDiv(i, size, divisor);
        gdi::MoveToEx(canvas, d, 0, nullptr);
        gdi::LineTo(canvas, d, size - 1);
        gdi::MoveToEx(canvas, 0, d, nullptr);
        gdi::LineTo(canvas, size - 1, d);
    }
}

} // namespace lupix
