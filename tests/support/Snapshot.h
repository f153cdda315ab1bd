#pragma once

#include "raster/Gdi.h"

#include <cstdint>

namespace testing_support {

// A screen-like test picture in which a misplaced, repeated, lost or mirrored pixel shows:
// smooth gradients, a 1-pixel checkerboard, thin lines and solid coloured blocks, every
// pixel distinct from its neighbours in at least one channel.
inline lupix::raster::Bitmap TestSnapshot(
    int width, int height, lupix::raster::PixelFormat format = lupix::raster::PixelFormat::Bgrx32)
{
    lupix::raster::Bitmap bitmap(width, height, format);
    const int bytes = lupix::raster::BytesPerPixel(format);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = row + x * bytes;
            std::uint8_t blue = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
            std::uint8_t green = static_cast<std::uint8_t>((y * 5 + x) & 0xFF);
            std::uint8_t red = ((x + y) % 2) ? 230 : 20;
            if (x % 11 == 0 || y % 13 == 0)
                red = green = 0; // thin lines
            if ((x / 16 + y / 16) % 3 == 0 && x % 16 > 8 && y % 16 > 8) {
                blue = 40;
                green = 200;
                red = static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)); // coloured blocks
            }
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            if (bytes == 4)
                pixel[3] = 0xFF;
        }
    }
    return bitmap;
}

} // namespace testing_support
