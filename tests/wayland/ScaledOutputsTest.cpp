// Lupix on sway with two outputs at different scales, X11-1 at 1 and HEADLESS-1 at 2 to its
// right: each output shows its part of the lens drawn at its own scale from its own pixels, as
// lupix-render draws the lens at that scale from the screen at that output's pixels. The mouse
// stays on X11-1, whose window in the Xvfb takes it; a lens near its right edge reaches over
// the seam.
#include "LensExpectation.h"
#include "OutputGrab.h"
#include "ScreenCompare.h"
#include "Wait.h"
#include "WaylandTest.h"
#include "XDisplay.h"
#include "capture/FrozenScreen.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;
using lupix::raster::Bitmap;
using lupix::raster::Point;
using lupix::raster::Rect;

// The outputs in the layout (units) once HEADLESS-1 is at 2, and in their own device pixels.
constexpr Rect kLeftUnits { 0, 0, 640, 720 };
constexpr Rect kRightUnits { 640, 0, 960, 360 };
constexpr Rect kOutputPixels { 0, 0, 640, 720 };

// The pixels of `seen` inside `area` that differ from `expected`'s at `offset` further on, as
// a count and the first few, for a failure; "" when none.
std::string Differing(const Bitmap& seen, const Bitmap& expected, const Rect& area, Point offset)
{
    if (seen.Width() != kOutputPixels.Width() || seen.Height() != kOutputPixels.Height())
        return "the output's picture is " + std::to_string(seen.Width()) + " x " + std::to_string(seen.Height());
    std::ostringstream first;
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const lupix::raster::ColorRef shown = seen.PixelColor(x, y);
            const lupix::raster::ColorRef wanted = expected.PixelColor(x + offset.x, y + offset.y);
            if (shown != wanted && count++ < 4)
                first << " at " << x << ", " << y << ": " << int(shown.red) << "," << int(shown.green) << ","
                      << int(shown.blue) << " for " << int(wanted.red) << "," << int(wanted.green) << ","
                      << int(wanted.blue) << ";";
        }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ:" + first.str();
}

class ScaledOutputs : public WaylandTest {
protected:
    ScaledOutputs()
        : WaylandTest(Portal::Answering, 2)
    {
    }
    void TearDown() override
    {
        if (session != nullptr) {
            session->Swaymsg({ "output", "HEADLESS-1", "scale", "1" });
            WaitUntil([&] { return ScreenSize() == Point { 1280, 720 }; });
        }
        WaylandTest::TearDown();
    }

    // Moves the pointer to `at` on X11-1 and waits until X has it there.
    bool PointerTo(Point at)
    {
        input->MoveTo(at);
        return WaitUntil([&] { return PointerPosition(display) == at; });
    }
    // The root window's size as the X server has it now.
    Point ScreenSize() const
    {
        Window root = None;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth);
        return { static_cast<int>(width), static_cast<int>(height) };
    }
    // An output's picture once it has stayed the same for half a second.
    Bitmap Settled(const std::string& output)
    {
        Bitmap last = GrabOutput(*session, output, folder_);
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::this_thread::sleep_for(500ms);
            Bitmap now = GrabOutput(*session, output, folder_);
            if (Differing(now, last, kOutputPixels, {}).empty())
                return now;
            last = std::move(now);
        }
        ADD_FAILURE() << output << " never settled";
        return last;
    }
    // Waits until `output` shows `expected` (at `offset`) inside `area`; the differences else.
    std::string Shows(const std::string& output, const Bitmap& expected, const Rect& area, Point offset = {})
    {
        std::string differing;
        WaitUntil(
            [&] {
                return (differing = Differing(GrabOutput(*session, output, folder_), expected, area, offset)).empty();
            },
            kPatience, 100ms);
        return differing;
    }

    TempDir folder_ { "lupix-scaled-outputs" };
};

TEST_F(ScaledOutputs, EachOutputShowsItsPartOfTheLensAtItsOwnScale)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    session->Swaymsg({ "output", "HEADLESS-1", "scale", "2" });
    ASSERT_TRUE(WaitUntil([&] { return ScreenSize() == Point { 960, 720 }; })) << "X never heard of the new layout";
    const Bitmap left = Settled("X11-1");
    const Bitmap right = Settled("HEADLESS-1");
    // The screen at each scale, as each output gives its pixels.
    const auto screenAt = [&](int scale) {
        std::vector<lupix::capture::MonitorPicture> pictures;
        pictures.push_back({ left.Clone(), kLeftUnits });
        pictures.push_back({ right.Clone(), kRightUnits });
        return lupix::capture::ComposeFrozenScreen(std::move(pictures), 960 * scale, 720 * scale);
    };
    const Bitmap atOne = screenAt(1);
    const Bitmap atTwo = screenAt(2);
    LensSettings one;
    LensSettings two;
    two.scale = lupix::lens::DeviceScale::OfRatio(2.0);

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());

    // In the middle of the scale-1 output, the lens lies on it alone.
    const Point middle { 320, 250 };
    ASSERT_TRUE(PointerTo(middle));
    const Rect middleArea = LensArea(middle, LensSizeOf(one), kOutputPixels);
    EXPECT_EQ(Shows("X11-1", ExpectedLensScreen(atOne, one, middle), middleArea), "")
        << "the lens on the scale-1 output at its own pixels";
    EXPECT_EQ(Shows("HEADLESS-1", right, kOutputPixels), "") << "nothing of the lens reaches the scale-2 output";

    // Across the seam, each output shows its part at its scale.
    const Point seam { 600, 200 };
    ASSERT_TRUE(PointerTo(seam));
    EXPECT_EQ(Shows("X11-1", ExpectedLensScreen(atOne, one, seam), LensArea(seam, LensSizeOf(one), kOutputPixels)), "")
        << "the scale-1 output's part";
    EXPECT_EQ(Shows("HEADLESS-1", ExpectedLensScreen(atTwo, two, { 2 * seam.x, 2 * seam.y }), kOutputPixels,
                  { 2 * kRightUnits.left, 0 }),
        "")
        << "the scale-2 output's part";

    input->Release(1);
    EXPECT_EQ(Shows("X11-1", left, LensArea(seam, LensSizeOf(one), kOutputPixels)), "") << "after the release";
    EXPECT_EQ(Shows("X11-1", left, middleArea), "") << "after the release";
    EXPECT_EQ(Shows("HEADLESS-1", right, kOutputPixels), "") << "after the release";
}

} // namespace
} // namespace e2e
