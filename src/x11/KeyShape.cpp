/*
 * Turns the pixels that differ from a key colour into rectangles and sets them as the window's
 * bounding shape. Merging equal rows keeps the list short, and the order of the scan is what
 * allows the request to promise YXBanded.
 */
#include "KeyShape.h"

#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace lupix::x11 {

namespace {

// Runs of pixels other than the key, row by row, as rectangles in y-x banded order; equal
// neighbouring rows share one band.
std::vector<XRectangle> RectanglesOutsideKey(const raster::Bitmap& picture, raster::ColorRef key)
{
    std::vector<XRectangle> rectangles;
    std::size_t bandStart = 0;
    std::vector<std::pair<int, int>> previousRuns;
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < picture.Height(); ++y) {
        runs.clear();
        for (int x = 0; x < picture.Width();) {
            if (picture.PixelColor(x, y) == key) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < picture.Width() && picture.PixelColor(x, y) != key)
                ++x;
            // The right end is exclusive: pixels 3 to 5 give (3, 6), a width of 3.
            runs.emplace_back(left, x);
        }
        // The same runs as in the row above make each rectangle of the current band one pixel
        // taller.
        if (!runs.empty() && runs == previousRuns && bandStart < rectangles.size()) {
            for (std::size_t i = bandStart; i < rectangles.size(); ++i)
                ++rectangles[i].height;
            continue;
        }
        // A row of key pixels alone also comes here: it adds nothing but empties previousRuns, so
        // equal rows above and below it stay separate bands.
        bandStart = rectangles.size();
        for (const auto& [left, right] : runs)
            rectangles.push_back(
                { static_cast<short>(left), static_cast<short>(y), static_cast<unsigned short>(right - left), 1 });
        previousRuns.swap(runs);
    }
    return rectangles;
}

} // namespace

bool ShapeOutsideKey(XDisplay* display, XId window, const raster::Bitmap& picture, raster::ColorRef key)
{
    std::vector<XRectangle> rectangles = RectanglesOutsideKey(picture, key);
    if (rectangles.empty())
        return false;
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rectangles.data(),
        static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
    return true;
}

} // namespace lupix::x11
