/*
 * Compares pictures of a session's output with what is expected, taking new ones until they agree
 * or the wait runs out. Areas that may change are neutralised by copying them from the fresh
 * picture into the expected one, so a single whole-output comparison serves. The pictures come
 * through the capture function passed in, so the checks do not depend on how they are taken.
 */
#include "ScreenChecks.h"

#include "MainWindow.h"
#include "Wait.h"

#include <cstring>

namespace e2e {

lupix::raster::Bitmap WithAreasFrom(const lupix::raster::Bitmap& picture, const lupix::raster::Bitmap& other,
    const std::vector<lupix::raster::Rect>& areas)
{
    lupix::raster::Bitmap result = picture.Clone();
    for (const lupix::raster::Rect& area : areas) {
        // Cut to both pictures, so an area that reaches past either one never makes memcpy touch
        // rows or columns that are not there. A pixel is 4 bytes.
        const lupix::raster::Rect r = Intersect(area, Intersect(result.Bounds(), other.Bounds()));
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(result.ScanLine(y) + std::size_t(r.left) * 4, other.ScanLine(y) + std::size_t(r.left) * 4,
                std::size_t(r.Width()) * 4);
    }
    return result;
}

lupix::raster::Rect Grown(const lupix::raster::Rect& r, int by, const lupix::raster::Rect& bounds)
{
    return Intersect({ r.left - by, r.top - by, r.right + by, r.bottom + by }, bounds);
}

testing::AssertionResult ScreenShowsOutside(const ScreenCapture& capture, const lupix::raster::Rect& output,
    const lupix::raster::Bitmap& expected, const std::vector<lupix::raster::Rect>& excluded, const std::string& what)
{
    lupix::raster::Bitmap shot;
    lupix::raster::Bitmap wanted;
    Difference difference;
    // All three variables live outside the lambda, so after a timeout the failure describes the
    // last attempt.
    const bool shown = WaitUntil([&] {
        shot = capture(output);
        wanted = WithAreasFrom(expected, shot, excluded);
        difference = Compare(wanted, shot, output);
        return difference.count == 0;
    });
    if (shown)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << DescribeDifference(
               what + " (outside the areas that may change)", wanted, shot, output, difference);
}

SettledScreen WaitForPaintedMainWindow(Display* display, WindowId window, const ScreenCapture& capture,
    const lupix::raster::Rect& output, WindowInfo& placed)
{
    SettledScreen screen;
    lupix::raster::Bitmap previous;
    screen.settled = WaitUntil(
        [&] {
            // While the window cannot be described, the attempt ends before a picture is taken,
            // and `placed` keeps its last value.
            const std::optional<WindowInfo> client = DescribeWindow(display, window);
            if (!client)
                return false;
            placed = *client;
            screen.picture = capture(output);
            // Settled takes two equal pictures in a row, one polling step apart, as well as a
            // painted window.
            const bool same = SamePicture(previous, screen.picture);
            previous = screen.picture.Clone();
            return same && MainWindowPainted(screen.picture, Intersect(placed.rectOnRoot, output));
        },
        kPatience, std::chrono::milliseconds(150));
    return screen;
}

} // namespace e2e
