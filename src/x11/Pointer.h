#pragma once

#include "X11Display.h"
#include "raster/Geometry.h"

namespace desktop {

// Where the pointer is now, in root coordinates and device pixels: unlike Qt's positions it is
// exact at any scale.
gdi::Point PointerPosition(XDisplay* display);

} // namespace desktop
