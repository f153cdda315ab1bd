#pragma once

#include "X11Display.h"
#include "raster/Bitmap.h"
#include "raster/Color.h"

namespace lupix::x11 {

// Makes `window` visible (and hit by the mouse) exactly at the pixels of `picture` that are
// not `key`, pixel for pixel in device pixels. Returns false, leaving the shape as it was,
// when every pixel is the key: an empty list would mean no shape at all.
bool ShapeOutsideKey(XDisplay* display, XId window, const raster::Bitmap& picture, raster::ColorRef key);

} // namespace lupix::x11
