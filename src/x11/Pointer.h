#pragma once

#include "X11Display.h"
#include "raster/Geometry.h"

namespace lupix::x11 {

// Where the pointer is now, in root coordinates and device pixels: unlike Qt's positions it is
// exact at any scale.
raster::Point PointerPosition(XDisplay* display);

} // namespace lupix::x11
