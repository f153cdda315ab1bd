#pragma once

#include "LensExpectation.h"
#include "ScreenCompare.h"
#include "XDisplay.h"
#include "platform/gdi/Bitmap.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace e2e {

// Checks of a Wayland session's output, through whatever takes its pictures.

// `picture` with the areas `areas` taken from `other`.
gdi::Bitmap WithAreasFrom(const gdi::Bitmap& picture, const gdi::Bitmap& other, const std::vector<gdi::Rect>& areas);

// The rectangle `r` grown by `by` pixels on every side, cut to `bounds`.
gdi::Rect Grown(const gdi::Rect& r, int by, const gdi::Rect& bounds);

// Waits until the whole output is `expected` except inside `excluded`, which may show anything.
testing::AssertionResult ScreenShowsOutside(const ScreenCapture& capture, const gdi::Rect& output,
    const gdi::Bitmap& expected, const std::vector<gdi::Rect>& excluded, const std::string& what);

// Waits until the program's main window `window` shows painted (its cream background shows)
// and the whole output no longer changes; `placed` follows where the window stands. Gives the
// last picture, and whether the screen settled so.
struct SettledScreen {
    bool settled = false;
    gdi::Bitmap picture;
};
SettledScreen WaitForPaintedMainWindow(
    Display* display, WindowId window, const ScreenCapture& capture, const gdi::Rect& output, WindowInfo& placed);

} // namespace e2e
