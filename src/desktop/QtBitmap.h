#pragma once

#include "raster/Bitmap.h"

#include <QImage>

namespace lupix::desktop {

// A copy of the bitmap as a Qt image of the same pixels (32-bit RGB; an 8-bit bitmap goes
// through its colour table).
QImage ToQImage(const raster::Bitmap& bitmap);

// A copy of the image as a bitmap of screen pixels (Bgrx32); any alpha is dropped.
raster::Bitmap FromQImage(const QImage& image);

} // namespace lupix::desktop
