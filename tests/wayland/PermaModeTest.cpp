// PermaMode in a Wayland session: after the release the last lens stays where it was, and
// sway, which ignores window shapes, shows the screen as it was around and through it.
#include "Wait.h"
#include "WaylandTest.h"

namespace e2e {
namespace {

constexpr const char* kPermaWindowName = "Lupix PermaMode";

lupix::raster::Rect SquareAround(lupix::raster::Point centre, int size)
{
    return { centre.x - size / 2, centre.y - size / 2, centre.x - size / 2 + size, centre.y - size / 2 + size };
}

using WaylandPermaMode = WaylandTest;

TEST_F(WaylandPermaMode, LensStaysAfterTheReleaseAndTheNextPictureIsTakenWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    const lupix::raster::Bitmap before = idle.Clone();
    ASSERT_TRUE(WholeScreenShows(before, "the screen once the menu closed"));

    const lupix::raster::Point first { 300, 220 };
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(first);
    EXPECT_TRUE(LensShown(before, first));
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(ExpectedPermaScreen(before, {}, first), "the perma window's lens after the release"));
    const std::vector<WindowInfo> perma = ViewableWindowsNamed(display, kPermaWindowName);
    ASSERT_EQ(perma.size(), 1U) << "one perma window (named \"" << kPermaWindowName << "\") should be up; "
                                << DescribeLupix();
    EXPECT_EQ(perma.front().rectOnRoot, SquareAround(first, 200))
        << "the perma window should cover exactly the last lens square";

    // The new lens overlaps the old one: had the portal's picture kept the perma window, the
    // new lens would magnify it.
    const lupix::raster::Point second { 250, 180 };
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(second);
    EXPECT_TRUE(LensShown(before, second)) << "in the drag after a perma lens";
    input->Release(1);
    EXPECT_TRUE(
        WholeScreenShows(ExpectedPermaScreen(before, {}, second), "the perma window's lens after the second release"));

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    EXPECT_TRUE(WaitUntil([&] { return !WindowShown(kPermaWindowName); }))
        << "switching PermaMode off should take the perma window away";
    EXPECT_TRUE(WholeScreenShows(before, "the screen after PermaMode was switched off"));
}

} // namespace
} // namespace e2e
