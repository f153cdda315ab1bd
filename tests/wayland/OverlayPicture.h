#pragma once

// The picture and shape that the overlay's tests show over the outputs' device space, in the
// test and in the program it kills.

#include "raster/Bitmap.h"
#include "raster/Region.h"
#include "wayland/DeviceSpace.h"

namespace e2e {

// Varies from each pixel to the next along both axes, so that a picture of half the pixels or
// one pixel off differs, and is unlike the test background.
inline lupix::raster::ColorRef OverlayColour(int x, int y)
{
    return { static_cast<std::uint8_t>(x * 5 + y), static_cast<std::uint8_t>(y * 3 + 40),
        static_cast<std::uint8_t>(((x / 4) ^ (y / 4)) * 9) };
}

inline lupix::raster::Bitmap OverlayPicture(const lupix::wayland::DeviceSpace& space)
{
    lupix::raster::Bitmap picture(space.width, space.height, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < space.height; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < space.width; ++x) {
            const lupix::raster::ColorRef colour = OverlayColour(x, y);
            row[4 * x] = colour.blue;
            row[4 * x + 1] = colour.green;
            row[4 * x + 2] = colour.red;
        }
    }
    return picture;
}

// A rectangle and a circle of the space's height / 2 beside it, the rectangle's right part under
// the circle; across the seam of two outputs side by side.
inline lupix::raster::Region OverlayShape(const lupix::wayland::DeviceSpace& space)
{
    const int w = space.width;
    const int h = space.height;
    const lupix::raster::Region rectangle = lupix::raster::CreateRectRgn(w / 10 + 1, h / 8 + 1, w / 2 + 3, h / 3);
    const lupix::raster::Region circle
        = lupix::raster::CreateEllipticRgn(w / 2 - h / 4, h / 4, w / 2 + h / 4 + 1, 3 * h / 4 + 1);
    return lupix::raster::Combine(rectangle, circle, lupix::raster::CombineMode::Or);
}

} // namespace e2e
