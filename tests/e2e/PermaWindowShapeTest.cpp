// PermaMode on an X desktop: the perma window is shaped like the lens, so clicks outside the
// lens shape pass through it to the window below.
#include "ProbeWindow.h"
#include "Wait.h"
#include "X11Test.h"

namespace e2e {
namespace {

using PermaWindowShape = X11Test;

TEST_F(PermaWindowShape, ClicksPassOutsideTheCircle)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseShape(ShapeItem::Circle));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    const lupix::raster::Point centre { 700, 500 };
    const lupix::raster::Rect square = LensSquare(centre, 200);
    // Under the lens square's top-left corner, which the circle leaves free.
    ProbeWindow probe(display, { square.left, square.top, square.left + 12, square.top + 12 });
    LensSettings circle;
    circle.lens.Shape = static_cast<lupix::lens::MenuShape>(ShapeItem::Circle);
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(centre);
    EXPECT_TRUE(LensShown(before, centre, circle));
    input->Release(1);
    std::optional<WindowInfo> perma;
    WaitUntil([&] {
        const std::vector<WindowInfo> found = ViewableWindowsNamed(display, kPermaWindowName);
        if (!found.empty())
            perma = found.front();
        return perma.has_value();
    });
    ASSERT_TRUE(perma) << "no perma window (a window named \"Lupix PermaMode\") was mapped after the release";
    EXPECT_EQ(perma->rectOnRoot, square) << "the perma window should cover exactly the last lens square";
    EXPECT_TRUE(PermaLensShown(before, centre, circle));

    // Inside the circle but off the cross, which the perma picture leaves see-through.
    input->MoveTo({ centre.x - 50, centre.y });
    EXPECT_TRUE(WaitUntil([&] { return TopLevelUnderPointer(display) == perma->topLevel; }))
        << "the perma window (" << perma->topLevel << ") should be under the pointer inside the circle, but "
        << TopLevelUnderPointer(display) << " is; the windows on the screen:\n"
        << DescribeViewableWindows(display);
    input->MoveTo({ square.left + 4, square.top + 4 });
    input->Click(1);
    EXPECT_TRUE(WaitUntil([&] { return probe.Pressed(); }))
        << "a click on a corner of the circle's perma window should reach the window below";

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(WaitUntil([&] { return !WindowShown(kPermaWindowName); }))
        << "switching PermaMode off should hide the window";
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

} // namespace
} // namespace e2e
