#pragma once

#include "Wait.h"
#include "XTypes.h"
#include "raster/Bitmap.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace e2e {

// Where a picture differs from what was expected within an area.
struct Difference {
    long count = 0;
    lupix::raster::Rect bounds; // smallest rectangle holding every differing pixel
    std::string firstPixels; // the first few, "(x, y) expected r,g,b got r,g,b", one a line
};

// Compares `actual`, a picture of `area` (its pixel (0, 0) is the area's corner), with the
// same area of `expected`, a picture of the whole screen.
Difference Compare(
    const lupix::raster::Bitmap& expected, const lupix::raster::Bitmap& actual, const lupix::raster::Rect& area);

// Whether two pictures have the same size and pixels.
bool SamePicture(const lupix::raster::Bitmap& a, const lupix::raster::Bitmap& b);

// Writes both pictures of the area as PPM files beside each other and says where they are,
// how many pixels differ, where and how; `notes` is added (for example, how to draw the
// expected picture again).
std::string DescribeDifference(const std::string& what, const lupix::raster::Bitmap& expected,
    const lupix::raster::Bitmap& actual, const lupix::raster::Rect& area, const Difference& difference,
    const std::string& notes = {});

// Takes a picture of an area of the screen: its pixel (0, 0) is the area's corner. Throws
// std::runtime_error when it cannot.
using ScreenCapture = std::function<lupix::raster::Bitmap(const lupix::raster::Rect& area)>;

// Waits until the screen shows `expected` in `area` pixel for pixel: on an X server through
// its root window, elsewhere through `capture`.
testing::AssertionResult ScreenShows(const ScreenCapture& capture, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, const std::string& what, const std::string& notes = {},
    std::chrono::milliseconds timeout = kPatience);
testing::AssertionResult ScreenShows(Display* display, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, const std::string& what, const std::string& notes = {},
    std::chrono::milliseconds timeout = kPatience);
testing::AssertionResult WholeScreenShows(
    Display* display, const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes = {});

// Checks for a whole period that the screen keeps showing `expected` in `area`.
testing::AssertionResult ScreenKeepsShowing(const ScreenCapture& capture, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, std::chrono::milliseconds period, const std::string& what,
    const std::string& notes = {});
testing::AssertionResult ScreenKeepsShowing(Display* display, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, std::chrono::milliseconds period, const std::string& what,
    const std::string& notes = {});

// Writes a picture into the failure directory; returns its path.
std::string SavePicture(const lupix::raster::Bitmap& picture, const std::string& name);

// `picture` with `patch` copied onto it at `at`.
lupix::raster::Bitmap WithPatch(
    const lupix::raster::Bitmap& picture, const lupix::raster::Bitmap& patch, lupix::raster::Point at);

// The part `area` of `picture`, which holds it: the part's pixel (0, 0) is the area's corner.
lupix::raster::Bitmap PartOf(const lupix::raster::Bitmap& picture, const lupix::raster::Rect& area);

} // namespace e2e
