#pragma once

#include "Require.h"
#include "TransferModel.h"

#include <cstring>

namespace fuzzing {

// Every pixel that a call changed lies in the damage it reported: the screen repaints only
// that part, so a pixel outside it would show the old picture.
inline void CheckDamage(const gdi::Bitmap& before, const gdi::Bitmap& after, gdi::Surface& surface)
{
    const gdi::Rect damage = surface.TakeDamage();
    const auto bytes = static_cast<std::size_t>(gdi::BytesPerPixel(after.Format()));
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (std::memcmp(PixelAt(before, x, y), PixelAt(after, x, y), bytes) != 0)
                Require(damage.Contains({ x, y }), "a changed pixel lies outside the reported damage");
}

} // namespace fuzzing
