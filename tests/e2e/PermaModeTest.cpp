// PermaMode: after the release the lens stays on the screen in a window of its own, which
// lets clicks outside the lens shape through and goes when a new drag starts.
#include "LupixTest.h"
#include "ProbeWindow.h"
#include "ScreenCompare.h"
#include "Wait.h"

namespace e2e {
namespace {

constexpr const char* kPermaWindowName = "Lupix PermaMode";
constexpr const char* kNoPermaWindow
    = "no perma window (a window named \"Lupix PermaMode\") was mapped after the release";

lupix::raster::Rect SquareAround(lupix::raster::Point centre, int size)
{
    return { centre.x - size / 2, centre.y - size / 2, centre.x - size / 2 + size, centre.y - size / 2 + size };
}

class PermaMode : public LupixTest {
protected:
    // The perma window once it is on the screen; nothing if it does not come.
    std::optional<WindowInfo> WaitForPermaWindow()
    {
        std::optional<WindowInfo> perma;
        WaitUntil([&] {
            const std::vector<WindowInfo> found = ViewableWindowsNamed(display, kPermaWindowName);
            if (!found.empty())
                perma = found.front();
            return perma.has_value();
        });
        return perma;
    }
    bool PermaWindowShown() { return !ViewableWindowsNamed(display, kPermaWindowName).empty(); }

    // Waits until the perma window shows the lens at `centre` as lupix-render's perma picture.
    testing::AssertionResult PermaLensShown(
        const lupix::raster::Bitmap& before, const LensSettings& settings, lupix::raster::Point centre)
    {
        return ScreenShows(display, ExpectedPermaScreen(before, settings, centre),
            LensArea(centre, LensSizeOf(settings), ScreenRect(display)), "the perma window's lens");
    }

    // Drags from the main window to `centre` and lets go there.
    void DragTo(const lupix::raster::Bitmap& before, const LensSettings& settings, lupix::raster::Point centre)
    {
        PressOnMainWindow();
        input.MoveTo(centre);
        EXPECT_TRUE(LensShown(before, settings, centre));
        input.Release(1);
    }
};

TEST_F(PermaMode, LensStaysInAWindowThatClicksPassOutsideTheCircle)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseShape(ShapeItem::Circle));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    const lupix::raster::Point centre { 700, 500 };
    const lupix::raster::Rect square = SquareAround(centre, 200);
    // Under the lens square's top-left corner, which the circle leaves free.
    ProbeWindow probe(display, { square.left, square.top, square.left + 12, square.top + 12 });
    LensSettings circle;
    circle.lens.Shape = static_cast<lupix::lens::MenuShape>(ShapeItem::Circle);
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));

    DragTo(before, circle, centre);
    const std::optional<WindowInfo> perma = WaitForPermaWindow();
    ASSERT_TRUE(perma) << kNoPermaWindow;
    EXPECT_EQ(perma->rectOnRoot, square) << "the perma window should cover exactly the last lens square";
    EXPECT_TRUE(PermaLensShown(before, circle, centre));

    // Inside the circle but off the cross, which the perma picture leaves see-through.
    input.MoveTo({ centre.x - 50, centre.y });
    EXPECT_TRUE(WaitUntil([&] { return TopLevelUnderPointer(display) == perma->topLevel; }))
        << "the perma window (" << perma->topLevel << ") should be under the pointer inside the circle, but "
        << TopLevelUnderPointer(display) << " is; the windows on the screen:\n"
        << DescribeViewableWindows(display);
    input.MoveTo({ square.left + 4, square.top + 4 });
    input.Click(1);
    EXPECT_TRUE(WaitUntil([&] { return probe.Pressed(); }))
        << "a click on a corner of the circle's perma window should reach the window below";

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    EXPECT_TRUE(WaitUntil([&] { return !PermaWindowShown(); })) << "switching PermaMode off should hide the window";
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

TEST_F(PermaMode, NextPressTakesThePermaWindowAwayBeforeItsSnapshot)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    DragTo(before, {}, { 700, 500 });
    ASSERT_TRUE(WaitForPermaWindow()) << kNoPermaWindow;
    ASSERT_TRUE(PermaLensShown(before, {}, { 700, 500 }));

    // The new lens overlaps the old one: had the snapshot kept the perma window, the new lens
    // would magnify it.
    PressOnMainWindow();
    input.MoveTo({ 640, 470 });
    EXPECT_TRUE(WaitUntil([&] { return !PermaWindowShown(); })) << "a press should hide the perma window";
    EXPECT_TRUE(LensShown(before, {}, { 640, 470 }));
    input.Release(1);
    const std::optional<WindowInfo> perma = WaitForPermaWindow();
    ASSERT_TRUE(perma) << kNoPermaWindow;
    EXPECT_EQ(perma->rectOnRoot, SquareAround({ 640, 470 }, 200));
    EXPECT_TRUE(PermaLensShown(before, {}, { 640, 470 }));

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    EXPECT_TRUE(WaitUntil([&] { return !PermaWindowShown(); })) << "switching PermaMode off should hide the window";
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

} // namespace
} // namespace e2e
