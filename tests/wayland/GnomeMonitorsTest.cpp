// Two monitors side by side in a GNOME session, the second at scale 2.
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
    const gdi::Bitmap before = IdleWithoutPointer();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    const gdi::Rect second = session->Monitor(1);
    for (const gdi::Point spot :
        { gdi::Point { (second.left + second.right) / 2, (second.top + second.bottom) / 2 } }) {
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(before, spot));
    }
    input->Release(1);
    EXPECT_TRUE(ScreenShowsWithPointerResting(idle, "the screen after the release"));
}

} // namespace
} // namespace e2e
