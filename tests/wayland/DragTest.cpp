// A drag in a Wayland session: the lens is drawn from the compositor's picture of the screen at
// the press, so the whole screen is lupix-render's lens over the screen as it was; the release
// and even kill -9 leave the screen as it was.
#include "Wait.h"
#include "WaylandTest.h"

#include <iostream>

namespace e2e {
namespace {

using WaylandDrag = WaylandTest;

TEST_F(WaylandDrag, LensIsTheRenderingOfTheScreenBeforeAndReleaseRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = idle.Clone();

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    // Away from the main window, then a corner where most of the lens lies off the output,
    // then partly off the output's bottom edge.
    for (const lupix::raster::Point spot : { lupix::raster::Point { 300, 200 }, { 1275, 4 }, { 980, 690 } }) {
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(before, spot));
    }
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(before, "the screen after the release, which should be as before the press"));

    // The next drag asks for a picture of its own.
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 })) << "in the second drag";
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(before, "the screen after the second release"));
}

// The wheel and the keys change the lens during the drag, and Esc gives the screen back at once.
TEST_F(WaylandDrag, WheelAndKeysChangeTheLensAndEscRestores)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = idle.Clone();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    const lupix::raster::Point centre { 500, 300 };
    input->MoveTo(centre);
    ASSERT_TRUE(LensShown(before, centre));
    LensSettings settings;
    input->Click(4);
    settings.lens.Zoom = lupix::lens::MenuZoom::Three;
    EXPECT_TRUE(LensShown(before, centre, settings)) << "after a wheel notch away";
    input->ClickHolding("shift", 5);
    settings.lens.LensSize = 180;
    EXPECT_TRUE(LensShown(before, centre, settings)) << "after Shift and a wheel notch towards";
    input->Keys({ "i" });
    settings.lens.Invert = true;
    EXPECT_TRUE(LensShown(before, centre, settings)) << "after I";
    input->Keys({ "Escape" });
    EXPECT_TRUE(WholeScreenShows(before, "the screen after Esc"));
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(before, "the screen after the release that followed Esc"));
}

// sway shows the lens window whole, so the dimmed screen around a spotlit lens is the lens
// window's own picture: lupix-render's spotlit screen from the press on, D taking it away and
// bringing it back, and after the release, or with PermaMode in the perma window, nothing dimmed.
TEST_F(WaylandDrag, SpotlightDimsTheScreenUntilTheRelease)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::Spotlight));
    const lupix::raster::Bitmap before = idle.Clone();
    ASSERT_TRUE(WholeScreenShows(before, "the screen once the menu closed"));
    LensSettings spotlit;
    spotlit.lens.Spotlight = true;
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    const lupix::raster::Point centre { 500, 300 };
    input->MoveTo(centre);
    EXPECT_TRUE(LensShown(before, centre, spotlit)) << "from the press";
    input->Keys({ "d" });
    EXPECT_TRUE(LensShown(before, centre)) << "after D";
    const lupix::raster::Point moved { 560, 340 };
    input->MoveTo(moved);
    input->Keys({ "d" });
    EXPECT_TRUE(LensShown(before, moved, spotlit)) << "after a move and D again";
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(before, "the screen after the release of a spotlit lens"));

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    ASSERT_TRUE(WholeScreenShows(before, "the screen once the menu closed"));
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(centre);
    EXPECT_TRUE(LensShown(before, centre, spotlit)) << "with PermaMode";
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(
        ExpectedPermaScreen(before, spotlit, centre), "the perma window's lens after the release of a spotlit lens"));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::PermaMode));
    EXPECT_TRUE(WholeScreenShows(before, "the screen after PermaMode was switched off"));
}

using WaylandKill = WaylandTest;

TEST_F(WaylandKill, KillDuringADragLeavesTheBackground)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 300, 200 });
    ASSERT_TRUE(LensShown(idle, { 300, 200 }));

    lupix->KillHard();
    const std::string output = lupix->Output();
    lupix.reset();

    // Xwayland takes the program's windows away, the main window with them: no lens is left,
    // and nothing black.
    EXPECT_TRUE(WholeScreenShows(session->Background(), "the screen after kill -9 during a drag"));
    input->Release(1);
    if (HasFailure())
        std::cout << "--- Lupix's output ---\n" << output << "--- end of Lupix's output ---\n";
}

} // namespace
} // namespace e2e
