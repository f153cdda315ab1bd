// Spotlight on every desktop that can show it: the whole screen around the lens is dimmed from
// the press on, D takes the dimming away and brings it back at once, and neither the release
// nor PermaMode's lens after it leaves anything dimmed, also where the lens hangs over the
// screen's edge.
#include "DesktopTest.h"
#include "Scaled.h"

namespace e2e {
namespace {

// Lupix started with Spotlight chosen in its menu.
class SpotlitScenario : public DesktopScenario {
protected:
    // Starts Lupix, chooses Spotlight, and gives the screen before a press. Use with
    // ASSERT_NO_FATAL_FAILURE.
    void StartSpotlit(lupix::raster::Bitmap& before)
    {
        ASSERT_NO_FATAL_FAILURE(StartLupix());
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Spotlight));
        ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
        spotlit.lens.Spotlight = true;
    }

    LensSettings spotlit;
};

using Spotlight = SpotlitScenario;

TEST_P(Spotlight, DimsTheScreenUntilTheRelease)
{
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(StartSpotlit(before));
    const lupix::raster::Rect output = desktop->Output();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    const lupix::raster::Point centre = Scaled(output, { 750, 450 });
    input->MoveTo(centre);
    EXPECT_TRUE(LensShown(before, centre, spotlit)) << "from the press";
    input->Keys({ "d" });
    EXPECT_TRUE(LensShown(before, centre)) << "after D";
    if (!desktop->LensCoversScreen()) {
        // Far from the lens and the main window, the live screen as it was.
        const lupix::raster::Rect corner { output.right - 400, output.bottom - 250, output.right, output.bottom };
        EXPECT_TRUE(ScreenShows(before, corner, "the screen far from the lens after D"));
    }
    const lupix::raster::Point moved = Scaled(output, { 840, 510 });
    input->MoveTo(moved);
    input->Keys({ "d" });
    EXPECT_TRUE(LensShown(before, moved, spotlit)) << "after a move and D again";
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release of a spotlit lens"));
}

// D during a drag whose lens hangs over the screen's corner: the dimmed screen comes and goes
// with the lens partly off the screen, and the release leaves every pixel as it was.
TEST_P(Spotlight, SwitchedOnOverTheCornerLeavesNothingAfterTheRelease)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    const lupix::raster::Rect output = desktop->Output();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    const lupix::raster::Point corner { output.right - 30, output.bottom - 20 };
    input->MoveTo(corner);
    EXPECT_TRUE(LensShown(before, corner)) << "over the corner";
    input->Keys({ "d" });
    LensSettings spotlit;
    spotlit.lens.Spotlight = true;
    EXPECT_TRUE(LensShown(before, corner, spotlit)) << "over the corner after D";
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release of a lens spotlit over the corner"));
}

INSTANTIATE_TEST_SUITE_P(On, Spotlight, testing::ValuesIn(OnThisRun(kEveryDesktop)), DesktopParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Spotlight);

// The dimmed screen follows a spotlit lens that moves.
using SpotlitMove = SpotlitScenario;

TEST_P(SpotlitMove, TheDimmedScreenFollowsTheLens)
{
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(StartSpotlit(before));
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    for (const lupix::raster::Point on1080p : { lupix::raster::Point { 840, 510 }, { 900, 560 } }) {
        const lupix::raster::Point spot = Scaled(desktop->Output(), on1080p);
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(before, spot, spotlit)) << "after a move of the spotlit lens";
    }
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release of a spotlit lens"));
}

INSTANTIATE_TEST_SUITE_P(On, SpotlitMove, testing::ValuesIn(OnThisRun(kEveryDesktop)), DesktopParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SpotlitMove);

// The perma window's lens after the release of a spotlit lens dims nothing.
using SpotlitPermaMode = SpotlitScenario;

TEST_P(SpotlitPermaMode, LensAfterTheReleaseDimsNothing)
{
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(StartSpotlit(before));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    const lupix::raster::Point centre = Scaled(desktop->Output(), { 750, 450 });
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(centre);
    EXPECT_TRUE(LensShown(before, centre, spotlit)) << "with PermaMode";
    input->Release(1);
    EXPECT_TRUE(PermaLensShown(before, centre, spotlit)) << "after the release of a spotlit lens, nothing dimmed";
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

// Under GNOME's shell the main window's title shows inactive once the perma window is up: the
// screen around the perma lens is then not the one at the press (see PermaMode).
INSTANTIATE_TEST_SUITE_P(On, SpotlitPermaMode,
    testing::ValuesIn(OnThisRun({ Desktop::X11, Desktop::X11Composited, Desktop::Sway, Desktop::SwayScale2 })),
    DesktopParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SpotlitPermaMode);

} // namespace
} // namespace e2e
