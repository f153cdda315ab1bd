// A GNOME session with two monitors side by side, the second at scale 2 (the nested shell lays
// them out in pixels: each is 1280 x 720 of the screen, and the second draws the shell's own
// things twice as large). The share that the desktop's dialog gives holds both monitors, so a
// drag on the second shows a lens that is lupix-render's lens over the whole screen, also
// where it straddles the two and where it runs off the screen's edge.
#include "GnomeTest.h"

namespace e2e {
namespace {

class GnomeMonitors : public GnomeTest {
public:
    static void SetUpTestSuite()
    {
        GnomeSession::Options options;
        options.scales = { 1, 2 };
        UseSharedGnomeSessionOptions(options);
    }
};

TEST_F(GnomeMonitors, LensOnTheSecondMonitorIsTheRenderingOfTheWholeScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    // The shell puts the main window on the monitor the pointer rests on, the first.
    ASSERT_TRUE(Intersect(mainWindow.rectOnRoot, session->Monitor(1)).IsEmpty()) << DescribeLupix();
    const lupix::raster::Bitmap before = IdleBeforePress();

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    // The second monitor's middle, then its left edge (half the lens on the first), then its
    // bottom-right corner, where most of the lens lies off the screen.
    const lupix::raster::Rect second = session->Monitor(1);
    for (const lupix::raster::Point spot :
        { lupix::raster::Point { (second.left + second.right) / 2, (second.top + second.bottom) / 2 },
            { second.left + 10, 300 }, { second.right - 5, second.bottom - 5 } }) {
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(before, spot)) << "at (" << spot.x << ", " << spot.y << ")";
    }
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(idle, "after the release"));
}

} // namespace
} // namespace e2e
