#pragma once

#include "raster/Gdi.h"

#include <string>

// What the transfer tests draw on and compare: a white target, and each of its pixels named by
// the place in a PositionBitmap it was copied from.
namespace testing_support {

inline constexpr lupix::raster::ColorRef kWhite { 255, 255, 255 };

// Each pixel as the position it came from in a PositionBitmap ("xy"), ".." where the
// destination kept its white, "??" for anything else.
inline std::string Origins(const lupix::raster::Bitmap& bitmap)
{
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const lupix::raster::ColorRef c = bitmap.PixelColor(x, y);
            if (x > 0)
                out += ' ';
            if (c == kWhite)
                out += "..";
            else if (c.blue == 7 && c.red < 10 && c.green < 10)
                out += { static_cast<char>('0' + c.red), static_cast<char>('0' + c.green) };
            else
                out += "??";
        }
        out += '\n';
    }
    return out;
}

} // namespace testing_support
