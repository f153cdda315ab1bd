// The press in a GNOME session reads the screen without the screenshot's white flash.
#include "FlashWatch.h"
#include "GnomeTest.h"

namespace e2e {
namespace {

using GnomeFlash = GnomeTest;

// The screenshot's white flash is one frame of some 30 ms on this rig (no GPU, so no animation):
// only grabs thousands of times a second, from before the press until the lens shows, would see it.
TEST_F(GnomeFlash, NoWhiteFrameFromThePressToTheLens)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = IdleBeforePress();
    FlashWatch watch(session->XvfbName());
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 }));
    watch.Stop();
    input->Release(1);
    ASSERT_EQ(watch.Failure(), "");
    EXPECT_GT(watch.Grabs(), 100) << "too few grabs to see a flash";
    EXPECT_EQ(watch.WhiteGrabs(), 0) << "of " << watch.Grabs() << " grabs";
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after the release"));
}

} // namespace
} // namespace e2e
