/*
 * Samples a remembered picture against the screen at its place and decides by the share of
 * matching pixels.
 */
#include "ShownPicture.h"

namespace lupix::capture {

bool StillShows(const raster::Bitmap& screen, const ShownPicture& shown)
{
    const raster::Bitmap& picture = shown.picture;
    int visible = 0;
    int same = 0;
    for (int y = 0; y < picture.Height(); y += 3) {
        for (int x = 0; x < picture.Width(); x += 3) {
            const raster::ColorRef colour = picture.PixelColor(x, y);
            const raster::Point onScreen { shown.place.left + x, shown.place.top + y };
            if (colour == shown.key || !screen.Bounds().Contains(onScreen))
                continue;
            ++visible;
            same += screen.PixelColor(onScreen.x, onScreen.y) == colour ? 1 : 0;
        }
    }
    // Strictly more than nine tenths must match: 91 of 100 passes, 90 does not. With no visible
    // sample the answer is false.
    return visible > 0 && same * 10 > visible * 9;
}

} // namespace lupix::capture
