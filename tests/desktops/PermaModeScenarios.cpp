// PermaMode on every desktop: after the release the last lens stays where it was, in a window
// of its own that covers exactly the lens square, and the next press takes that window away
// before the program's picture of the screen, which therefore never holds it.
#include "DesktopTest.h"
#include "Scaled.h"
#include "Wait.h"

namespace e2e {
namespace {

class PermaMode : public DesktopScenario {
protected:
    // The one perma window once it is on the screen; nothing if none comes.
    std::optional<WindowInfo> WaitForPermaWindow()
    {
        std::vector<WindowInfo> found;
        WaitUntil([&] { return !(found = ViewableWindowsNamed(display, kPermaWindowName)).empty(); });
        EXPECT_LE(found.size(), 1U) << "one perma window (named \"" << kPermaWindowName << "\") should be up; "
                                    << DescribeLupix();
        if (found.empty())
            return std::nullopt;
        return found.front();
    }
};

TEST_P(PermaMode, LensStaysAfterTheReleaseAndTheNextPictureIsTakenWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));

    const lupix::raster::Point first = Scaled(desktop->Output(), { 700, 500 });
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(first);
    EXPECT_TRUE(LensShown(before, first));
    input->Release(1);
    std::optional<WindowInfo> perma = WaitForPermaWindow();
    ASSERT_TRUE(perma) << "no perma window (a window named \"" << kPermaWindowName
                       << "\") was mapped after the release; " << DescribeLupix();
    EXPECT_EQ(perma->rectOnRoot, LensSquare(first, 200))
        << "the perma window should cover exactly the last lens square";
    EXPECT_TRUE(PermaLensShown(before, first)) << "after the release";

    // The new lens overlaps the old one: had the picture at the press kept the perma window,
    // the new lens would magnify it.
    const lupix::raster::Point second = Scaled(desktop->Output(), { 640, 470 });
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(second);
    EXPECT_TRUE(WaitUntil([&] { return !WindowShown(kPermaWindowName); })) << "a press should hide the perma window";
    EXPECT_TRUE(LensShown(before, second)) << "in the drag after a perma lens";
    input->Release(1);
    perma = WaitForPermaWindow();
    ASSERT_TRUE(perma) << "no perma window after the second release; " << DescribeLupix();
    EXPECT_EQ(perma->rectOnRoot, LensSquare(second, 200));
    EXPECT_TRUE(PermaLensShown(before, second)) << "after the second release";

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(WaitUntil([&] { return !WindowShown(kPermaWindowName); }))
        << "switching PermaMode off should take the perma window away";
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

// GNOME's shell shows the main window's title inactive once the perma window is up, so the
// screen around the perma lens is not the one at the press: not yet run there.
INSTANTIATE_TEST_SUITE_P(On, PermaMode,
    testing::ValuesIn(OnThisRun({ Desktop::X11, Desktop::X11Composited, Desktop::Sway, Desktop::SwayScale2 })),
    DesktopParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PermaMode);

} // namespace
} // namespace e2e
