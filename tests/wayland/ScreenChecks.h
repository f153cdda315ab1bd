#pragma once

#include "LensExpectation.h"
#include "ScreenCompare.h"
#include "XDisplay.h"
#include "raster/Bitmap.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace e2e {

// Checks of a Wayland session's output, through whatever takes its pictures.

// `picture` with the areas `areas` taken from `other`.
lupix::raster::Bitmap WithAreasFrom(const lupix::raster::Bitmap& picture, const lupix::raster::Bitmap& other,
    const std::vector<lupix::raster::Rect>& areas);

// The rectangle `r` grown by `by` pixels on every side, cut to `bounds`.
lupix::raster::Rect Grown(const lupix::raster::Rect& r, int by, const lupix::raster::Rect& bounds);

// Waits until the whole output is `expected` except inside `excluded`, which may show anything.
testing::AssertionResult ScreenShowsOutside(const ScreenCapture& capture, const lupix::raster::Rect& output,
    const lupix::raster::Bitmap& expected, const std::vector<lupix::raster::Rect>& excluded, const std::string& what);

// Waits until the program's main window `window` shows painted (its cream background shows)
// and the whole output no longer changes; `placed` follows where the window stands. Gives the
// last picture, and whether the screen settled so.
struct SettledScreen {
    bool settled = false;
    lupix::raster::Bitmap picture;
};
SettledScreen WaitForPaintedMainWindow(Display* display, WindowId window, const ScreenCapture& capture,
    const lupix::raster::Rect& output, WindowInfo& placed);

} // namespace e2e
