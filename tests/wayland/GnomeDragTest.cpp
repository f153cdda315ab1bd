// A drag in a GNOME session: the lens is drawn from the portal's picture of the screen at the
// press, so the whole screen is lupix-render's lens over the screen as it was; the release and
// even kill -9 leave the screen as it was, and no screenshot file stays behind.
#include "FlashWatch.h"
#include "GnomeTest.h"

#include <iostream>

namespace e2e {
namespace {

using GnomeDrag = GnomeTest;

TEST_F(GnomeDrag, LensIsTheRenderingOfTheScreenBeforeAndReleaseRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = IdleWithoutPointer();

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    // Away from the main window, then the top bar's corner, where most of the lens lies off
    // the output, then partly off the output's bottom edge.
    for (const lupix::raster::Point spot : { lupix::raster::Point { 300, 200 }, { 1275, 4 }, { 980, 690 } }) {
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(before, spot));
    }
    input->Release(1);
    EXPECT_TRUE(
        ScreenShowsWithPointerResting(idle, "the screen after the release, which should be as before the press"));

    // The next drag asks for a picture of its own.
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 })) << "in the second drag";
    input->Release(1);
    EXPECT_TRUE(ScreenShowsWithPointerResting(idle, "the screen after the second release"));
}

// The screenshot's white flash is one frame of some 30 ms on this rig (no GPU, so no animation):
// only grabs thousands of times a second, from before the press until the lens shows, would see it.
TEST_F(GnomeDrag, NoWhiteFrameFromThePressToTheLens)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = IdleWithoutPointer();
    FlashWatch watch(session->XvfbName());
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 }));
    watch.Stop();
    input->Release(1);
    ASSERT_EQ(watch.Failure(), "");
    EXPECT_GT(watch.Grabs(), 100) << "too few grabs to see a flash";
    EXPECT_EQ(watch.WhiteGrabs(), 0) << "of " << watch.Grabs() << " grabs";
    EXPECT_TRUE(ScreenShowsWithPointerResting(idle, "the screen after the release"));
}

using GnomeKill = GnomeTest;

TEST_F(GnomeKill, KillDuringADragLeavesTheBackground)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 300, 200 });
    ASSERT_TRUE(LensShown(IdleWithoutPointer(), { 300, 200 }));

    lupix->KillHard();
    const std::string output = lupix->Output();
    lupix.reset();

    // Xwayland takes the program's windows away, the main window with them: no lens is left.
    input->Release(1);
    EXPECT_TRUE(ScreenShowsWithPointerResting(session->Background(), "the screen after kill -9 during a drag"));
    if (HasFailure())
        std::cout << "--- Lupix's output ---\n" << output << "--- end of Lupix's output ---\n";
}

} // namespace
} // namespace e2e
