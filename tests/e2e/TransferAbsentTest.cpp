// Without the parallelogram transfer (no graphics module beside the program, or one without
// the entry point) Lupix cannot turn the lens, and PermaMode keeps the lens on the screen by
// repainting it instead of showing a perma window.
#include "ScreenCompare.h"
#include "Wait.h"
#include "X11Test.h"

namespace e2e {
namespace {

std::string InstallationName(const testing::TestParamInfo<Installation>& info)
{
    switch (info.param) {
    case Installation::Built:
        return "WithModule";
    case Installation::Alone:
        return "ProgramAlone";
    case Installation::ModuleWithoutEntryPoint:
        return "ModuleWithoutEntryPoint";
    default:
        return "Other";
    }
}

class TransferAbsent : public X11Test, public testing::WithParamInterface<Installation> { };

TEST_P(TransferAbsent, PermaModeKeepsRepaintingTheLensUntilSwitchedOff)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix({ GetParam(), {} }));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    LensSettings settings;
    settings.transfer = false;
    const lupix::raster::Point centre { 700, 500 };

    PressOnMainWindow();
    input->MoveTo(centre);
    EXPECT_TRUE(LensShown(before, centre, settings));
    input->Release(1);

    // The lens is repainted every 200 ms: it must still be there after several repaints.
    const lupix::raster::Bitmap lens = ExpectedLensScreen(before, settings, centre);
    const lupix::raster::Rect area = LensArea(centre, 200, ScreenRect(display));
    EXPECT_TRUE(ScreenKeepsShowing(display, lens, area, std::chrono::milliseconds(1000), "the lens after the release"));
    EXPECT_TRUE(ViewableWindowsNamed(display, kPermaWindowName).empty())
        << "without the transfer there should be no perma window";
    EXPECT_FALSE(PointerHidden()) << "the pointer should show after the release";

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

INSTANTIATE_TEST_SUITE_P(Installations, TransferAbsent,
    testing::Values(Installation::Alone, Installation::ModuleWithoutEntryPoint), InstallationName);

using TimerHold = X11Test;

// The lens the timer keeps is a lens after the release: the spotlight that dimmed the screen
// during the drag goes with the release, and the repaints bring it back nowhere.
TEST_F(TimerHold, KeepsASpotlitLensWithNothingDimmed)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix({ Installation::Alone, {} }));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Spotlight));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    LensSettings settings;
    settings.transfer = false;
    settings.lens.Spotlight = true;
    const lupix::raster::Point centre { 700, 500 };

    PressOnMainWindow();
    input->MoveTo(centre);
    EXPECT_TRUE(WholeScreenShows(
        ExpectedLensScreen(before, settings, centre), "the spotlit lens", RenderRecipe(before, settings, centre)));
    input->Release(1);

    // xdotool returns once it has sent the release; Lupix draws the kept lens when it has
    // handled it, and a compositor shows that frame later still. Until then the screen shows
    // the spotlit lens of the drag, so the kept lens is waited for before it must stay.
    settings.lens.Spotlight = false;
    const lupix::raster::Rect screen = ScreenRect(display);
    const lupix::raster::Rect area = LensArea(centre, 200, screen);
    const lupix::raster::Bitmap kept = ExpectedLensScreen(before, settings, centre);
    EXPECT_TRUE(ScreenShows(kept, area, "the kept lens after the release"));
    EXPECT_TRUE(
        ScreenKeepsShowing(display, kept, area, std::chrono::milliseconds(600), "the kept lens at the repaints"));
    const lupix::raster::Rect corner { screen.right - 400, screen.bottom - 250, screen.right, screen.bottom };
    EXPECT_TRUE(ScreenShows(before, corner, "the screen far from the kept lens"));

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

// A right press stops the timer and leaves the kept lens as it stands, with nothing to repaint
// it; the menu that the press opens over the lens takes nothing of the lens away when it closes.
TEST_F(TimerHold, AMenuOverTheKeptLensLeavesItWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix({ Installation::Alone, {} }));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    LensSettings settings;
    settings.transfer = false;
    // Right of the main window, where the menu opened on it covers the lens's left part.
    const lupix::raster::Point centre { 340, 520 };
    PressOnMainWindow();
    input->MoveTo(centre);
    EXPECT_TRUE(LensShown(before, centre, settings));
    input->Release(1);
    EXPECT_TRUE(LensShown(before, centre, settings)) << "kept after the release";

    // Spotlight changes nothing of a kept lens.
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Spotlight));
    EXPECT_TRUE(LensShown(before, centre, settings)) << "kept after the menu closed over it";

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

class FlipRotateMenu : public X11Test, public testing::WithParamInterface<Installation> { };

// The third item of Flip/Rotate is "Rotate Clockwise" with the transfer and "Don't Rotate"
// without it, where the two rotations are missing.
TEST_P(FlipRotateMenu, ThirdItemTurnsTheLensOnlyWithTheTransfer)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix({ GetParam(), {} }));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::FlipRotate, 2));
    LensSettings settings;
    if (GetParam() == Installation::Built)
        settings.lens.Turn = lupix::lens::QuarterTurn::Clockwise;
    else
        settings.transfer = false;
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    PressOnMainWindow();
    input->MoveTo({ 900, 600 });
    EXPECT_TRUE(LensShown(before, { 900, 600 }, settings));
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));
}

INSTANTIATE_TEST_SUITE_P(Installations, FlipRotateMenu,
    testing::Values(Installation::Built, Installation::Alone, Installation::ModuleWithoutEntryPoint), InstallationName);

} // namespace
} // namespace e2e
