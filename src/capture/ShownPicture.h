#pragma once

#include "raster/Gdi.h"

namespace lupix::capture {

// A picture that Lupix showed on the screen itself (the perma window's lens) and that a picture
// of the screen taken just after it was hidden may still hold: a compositor takes a frame or
// two to take a window off the screen.
struct ShownPicture {
    // In the screen's coordinates.
    raster::Rect place;
    raster::Bitmap picture;
    // Pixels of this colour were see-through and tell nothing.
    raster::ColorRef key;
};

// Whether `screen` still shows `shown` at its place: nine of ten of its visible pixels, every
// third pixel of every third row, the same.
bool StillShows(const raster::Bitmap& screen, const ShownPicture& shown);

} // namespace lupix::capture
