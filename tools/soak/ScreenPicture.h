#pragma once

#include "raster/Gdi.h"

#include <cstdint>

namespace lupix::soak {

// A screen-like picture in which a pixel left behind by a lens shows: gradients, a 1-pixel
// checkerboard in red, thin dark lines; neighbouring pixels always differ.
inline raster::Bitmap ScreenPicture(int width, int height)
{
    raster::Bitmap picture(width, height, raster::PixelFormat::Bgrx32);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const bool line = x % 11 == 0 || y % 13 == 0;
            pixel[0] = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
            pixel[1] = line ? 0 : static_cast<std::uint8_t>((y * 5 + x) & 0xFF);
            pixel[2] = line ? 0 : ((x + y) % 2 ? 230 : 20);
            pixel[3] = 0xFF;
        }
    }
    return picture;
}

} // namespace lupix::soak
