#pragma once

#include "raster/Bitmap.h"

#include <QImage>

namespace desktop {

// A copy of the bitmap as a Qt image of the same pixels (32-bit RGB; an 8-bit bitmap goes
// through its colour table).
QImage ToQImage(const gdi::Bitmap& bitmap);

// A copy of the image as a bitmap of screen pixels (Bgrx32); any alpha is dropped.
gdi::Bitmap FromQImage(const QImage& image);

} // namespace desktop
