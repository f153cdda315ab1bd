#include "ImageOperations.h"

#include <algorithm>
#include <vector>

namespace lupix {

void DrawGrid(gdi::Bitmap& lens, int divisor, std::uint16_t lensSize, std::uint8_t zoomNum, std::uint8_t zoomDen)
{
    if (zoomNum == 0 || zoomDen == 0 || zoomNum / zoomDen < 4)
        return;
    // The grid is lines in invert mode: for i = 0 .. size div zoomNum and d = MulDiv(i, size,
    // divisor), a line from (d, 0) to (d, size - 1) and one from (0, d) to (size - 1, d), end
    // points left out. Inversions commute and two cancel, so a pixel ends up inverted when an
    // odd number of lines pass it; that is worked out per column and per row first, and the
    // bitmap is then inverted row by row, in memory order.
    const int size = lensSize;
    const int width = std::min(size, lens.Width());
    const int height = std::min(size, lens.Height());
    if (width <= 0 || height <= 0)
        return;
    std::vector<bool> oddColumn(static_cast<std::size_t>(width), false);
    std::vector<bool> oddRow(static_cast<std::size_t>(height), false);
    const int lines = size / zoomNum;
    for (int i = 0; i <= lines; ++i) {
        const int d = gdi::MulDiv(i, size, divisor);
        if (d >= 0 && d < width)
            oddColumn[static_cast<std::size_t>(d)] = !oddColumn[static_cast<std::size_t>(d)];
        if (d >= 0 && d < height)
            oddRow[static_cast<std::size_t>(d)] = !oddRow[static_cast<std::size_t>(d)];
    }
    // XOR masks for one row: vertical lines alone, and vertical plus a horizontal line.
    // Vertical lines stop before row size - 1, horizontal ones before column size - 1.
    const int bytes = gdi::BytesPerPixel(lens.Format());
    const int colourBytes = bytes == 4 ? 3 : bytes;
    std::vector<std::uint8_t> columnsOnly(static_cast<std::size_t>(width) * bytes, 0);
    std::vector<std::uint8_t> withRow(columnsOnly.size(), 0);
    std::vector<std::uint8_t> rowOnly(columnsOnly.size(), 0);
    for (int x = 0; x < width; ++x) {
        const bool horizontal = x < size - 1;
        for (int b = 0; b < colourBytes; ++b) {
            const std::size_t at = static_cast<std::size_t>(x) * bytes + b;
            columnsOnly[at] = oddColumn[static_cast<std::size_t>(x)] ? 0xFF : 0x00;
            withRow[at] = static_cast<std::uint8_t>(columnsOnly[at] ^ (horizontal ? 0xFF : 0x00));
            rowOnly[at] = horizontal ? 0xFF : 0x00;
        }
    }
    for (int y = 0; y < height; ++y) {
        const bool vertical = y < size - 1;
        const bool horizontal = oddRow[static_cast<std::size_t>(y)];
        const std::vector<std::uint8_t>* mask
            = vertical ? (horizontal ? &withRow : &columnsOnly) : (horizontal ? &rowOnly : nullptr);
        if (mask == nullptr)
            continue;
        std::uint8_t* row = lens.ScanLine(y);
        const std::uint8_t* bits = mask->data();
        for (std::size_t i = 0; i < mask->size(); ++i)
            row[i] ^= bits[i];
    }
}

} // namespace lupix
