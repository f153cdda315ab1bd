#pragma once

#include "X11Display.h"
#include "platform/gdi/Geometry.h"

#include <vector>

namespace desktop {

// The active monitors as RandR lists them now, in root coordinates and device pixels. A
// server without RandR monitors (or with none active) counts as one monitor over the whole
// root window.
std::vector<gdi::Rect> Monitors(XDisplay* display);

} // namespace desktop
