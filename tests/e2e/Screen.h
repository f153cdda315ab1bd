#pragma once

#include "XTypes.h"
#include "raster/Bitmap.h"

namespace e2e {

// Pictures as the screen shows them: the root window's pixels, with every window and the
// compositor's output in them, but never the pointer.
//
// A 32-bit bitmap (blue, green, red, 0xFF) of an area, which must lie inside the screen.
// Throws std::runtime_error when the server refuses.
lupix::raster::Bitmap CaptureScreen(Display* display, const lupix::raster::Rect& area);
lupix::raster::Bitmap CaptureWholeScreen(Display* display);
// The whole screen once two pictures in a row agree: the window manager and a compositor
// redraw after a change of size.
lupix::raster::Bitmap SteadyScreen(Display* display);

// Puts a 32-bit bitmap on the screen as the root window's background, as desktop background
// setters do, so that it also shows under a compositor. The pixmap lives as long as the
// connection that made it.
PixmapId SetRootPicture(Display* display, const lupix::raster::Bitmap& picture);

} // namespace e2e
