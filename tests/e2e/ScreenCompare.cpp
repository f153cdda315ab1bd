/*
 * Judges pictures of the screen against expected ones and turns a mismatch into a gtest failure
 * with numbers and saved files. Expected pictures use screen coordinates, while captured ones
 * start at the corner of the area asked for; Compare bridges the two. The waiting checks capture
 * and compare repeatedly, keep the last result and report it only on failure. Overloads taking a
 * display wrap CaptureScreen as the capture function and join the same path.
 */
#include "ScreenCompare.h"

#include "Ppm.h"
#include "Screen.h"
#include "TempDir.h"

#include <atomic>
#include <cstring>
#include <sstream>

namespace e2e {

namespace {

constexpr int kPixelsListed = 8;

std::string ColorText(lupix::raster::ColorRef c)
{
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

std::string Describe(const lupix::raster::Rect& r)
{
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.right) + ") x [" + std::to_string(r.top) + ", "
        + std::to_string(r.bottom) + ")";
}

} // namespace

// `area` must lie inside `expected`, and `actual` must be at least as large as `area`. With the
// area's corner at (100, 50), expected pixel (103, 52) is held against actual pixel (3, 2).
Difference Compare(
    const lupix::raster::Bitmap& expected, const lupix::raster::Bitmap& actual, const lupix::raster::Rect& area)
{
    Difference difference;
    const bool sameLayout = expected.Format() == lupix::raster::PixelFormat::Bgrx32
        && actual.Format() == lupix::raster::PixelFormat::Bgrx32;
    for (int y = area.top; y < area.bottom; ++y) {
        // Most rows are equal to the byte: compare those whole and look at pixels only in the others.
        if (sameLayout
            && std::memcmp(expected.ScanLine(y) + std::size_t(area.left) * 4, actual.ScanLine(y - area.top),
                   std::size_t(area.Width()) * 4)
                == 0)
            continue;
        // The byte test also covers the fourth byte, so an unequal row is not yet a difference:
        // the colours decide, and a row may pass here with nothing counted.
        for (int x = area.left; x < area.right; ++x) {
            const lupix::raster::ColorRef want = expected.PixelColor(x, y);
            const lupix::raster::ColorRef got = actual.PixelColor(x - area.left, y - area.top);
            if (want == got)
                continue;
            if (difference.count < kPixelsListed)
                difference.firstPixels += "  (" + std::to_string(x) + ", " + std::to_string(y) + ") expected "
                    + ColorText(want) + " got " + ColorText(got) + "\n";
            ++difference.count;
            // Right and bottom lie one past the pixel: differences at (5, 5) and (9, 7) give [5,
            // 10) x [5, 8).
            difference.bounds = Union(difference.bounds, { x, y, x + 1, y + 1 });
        }
    }
    return difference;
}

// The size test comes first because Compare would read past the end of `b` if it were smaller than
// `a`.
bool SamePicture(const lupix::raster::Bitmap& a, const lupix::raster::Bitmap& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() && Compare(a, b, a.Bounds()).count == 0;
}

std::string SavePicture(const lupix::raster::Bitmap& picture, const std::string& name)
{
    static std::atomic<int> counter { 0 };
    // The counter runs for the whole process, so pictures saved under the same name get files of
    // their own, such as 2-screen.ppm and 4-screen.ppm.
    const std::string path = ArtefactDirectory() + "/" + std::to_string(++counter) + "-" + name + ".ppm";
    std::string error;
    if (!lupix::render::WritePpmFile(path, picture, error))
        return "(could not write " + path + ": " + error + ")";
    return path;
}

std::string DescribeDifference(const std::string& what, const lupix::raster::Bitmap& expected,
    const lupix::raster::Bitmap& actual, const lupix::raster::Rect& area, const Difference& difference,
    const std::string& notes)
{
    // `expected` covers the screen and is cut to the area, while `actual` is that area already, so
    // the two files line up pixel for pixel.
    std::ostringstream text;
    text << what << ": " << difference.count << " of " << area.Width() * area.Height() << " pixels in "
         << Describe(area) << " differ, all within " << Describe(difference.bounds) << "\n"
         << difference.firstPixels
         << "  expected picture of the area: " << SavePicture(PartOf(expected, area), "expected")
         << "\n  screen's picture of the area:  " << SavePicture(actual, "screen") << "\n";
    if (!notes.empty())
        text << notes << "\n";
    return text.str();
}

testing::AssertionResult ScreenShows(const ScreenCapture& capture, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, const std::string& what, const std::string& notes,
    std::chrono::milliseconds timeout)
{
    // Kept outside the lambda so that the report describes the very picture that failed; a fresh
    // capture could already look different.
    lupix::raster::Bitmap last;
    Difference difference;
    const bool shown = WaitUntil(
        [&] {
            last = capture(area);
            difference = Compare(expected, last, area);
            return difference.count == 0;
        },
        timeout);
    if (shown)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << DescribeDifference(
               what + " (still wrong after " + std::to_string(timeout.count()) + " ms)", expected, last, area,
               difference, notes);
}

testing::AssertionResult ScreenShows(Display* display, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, const std::string& what, const std::string& notes,
    std::chrono::milliseconds timeout)
{
    // The lambda does not convert to a Display pointer, so this picks the overload above and does
    // not call itself.
    return ScreenShows([display](const lupix::raster::Rect& r) { return CaptureScreen(display, r); }, expected, area,
        what, notes, timeout);
}

testing::AssertionResult WholeScreenShows(
    Display* display, const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes)
{
    return ScreenShows(display, expected, expected.Bounds(), what, notes);
}

testing::AssertionResult ScreenKeepsShowing(const ScreenCapture& capture, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, std::chrono::milliseconds period, const std::string& what,
    const std::string& notes)
{
    lupix::raster::Bitmap last;
    Difference difference;
    const auto start = std::chrono::steady_clock::now();
    const bool kept = StaysTrueFor(period, [&] {
        last = capture(area);
        difference = Compare(expected, last, area);
        return difference.count == 0;
    });
    if (kept)
        return testing::AssertionSuccess();
    // Taken before the report writes its files, so the time covers just the watching.
    const auto after
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return testing::AssertionFailure() << DescribeDifference(
               what + " (changed after " + std::to_string(after) + " ms)", expected, last, area, difference, notes);
}

testing::AssertionResult ScreenKeepsShowing(Display* display, const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, std::chrono::milliseconds period, const std::string& what,
    const std::string& notes)
{
    return ScreenKeepsShowing([display](const lupix::raster::Rect& r) { return CaptureScreen(display, r); }, expected,
        area, period, what, notes);
}

lupix::raster::Bitmap WithPatch(
    const lupix::raster::Bitmap& picture, const lupix::raster::Bitmap& patch, lupix::raster::Point at)
{
    lupix::raster::Bitmap result = picture.Clone();
    // Clipped to the picture, so a patch may hang over an edge: one 10 pixels wide at x = -3 is
    // copied from its column 3 to column 0, 7 pixels a row. Both bitmaps need the same pixel size,
    // as `bytes` comes from `result` alone.
    const lupix::raster::Rect target
        = Intersect({ at.x, at.y, at.x + patch.Width(), at.y + patch.Height() }, result.Bounds());
    const int bytes = lupix::raster::BytesPerPixel(result.Format());
    for (int y = target.top; y < target.bottom; ++y)
        std::memcpy(result.ScanLine(y) + std::size_t(target.left) * bytes,
            patch.ScanLine(y - at.y) + std::size_t(target.left - at.x) * bytes, std::size_t(target.Width()) * bytes);
    return result;
}

// Keeps the picture's format, so rows can be copied as bytes; nothing is clipped, unlike in
// WithPatch.
lupix::raster::Bitmap PartOf(const lupix::raster::Bitmap& picture, const lupix::raster::Rect& area)
{
    lupix::raster::Bitmap part(area.Width(), area.Height(), picture.Format());
    const int bytes = lupix::raster::BytesPerPixel(picture.Format());
    for (int y = 0; y < area.Height(); ++y)
        std::memcpy(part.ScanLine(y), picture.ScanLine(area.top + y) + std::size_t(area.left) * bytes,
            std::size_t(area.Width()) * bytes);
    return part;
}

} // namespace e2e
