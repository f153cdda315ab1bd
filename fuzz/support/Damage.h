#pragma once

#include "Require.h"
#include "TransferModel.h"

#include <cstring>

namespace fuzzing {

// Every pixel that a call changed lies in the damage it reported: the screen repaints only
// that part, so a pixel outside it would show the old picture.
inline void CheckDamage(
    const lupix::raster::Bitmap& before, const lupix::raster::Bitmap& after, lupix::raster::Surface& surface)
{
    const lupix::raster::Rect damage = surface.TakeDamage();
    const auto bytes = static_cast<std::size_t>(lupix::raster::BytesPerPixel(after.Format()));
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (std::memcmp(PixelAt(before, x, y), PixelAt(after, x, y), bytes) != 0)
                Require(damage.Contains({ x, y }), "a changed pixel lies outside the reported damage");
}

} // namespace fuzzing
