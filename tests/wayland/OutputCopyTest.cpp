// sway copies its outputs for Lupix: the press needs no portal (its backend is stopped here, so a
// press that asked it would wait and fail), and no file is written. What a screen share sees
// during the drag, grim's copy of the output through the same protocol, is the lens. With two
// outputs, the lens over their seam magnifies both.
#include "Wait.h"
#include "WaylandTest.h"

#include <csignal>
#include <sys/stat.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Where the portal's wlr backend has grim write every picture it takes.
constexpr const char* kPortalPicture = "/tmp/out.png";

// The portal picture's modification time, or nothing when there is none.
std::optional<timespec> PortalPictureTime()
{
    struct stat status { };
    if (stat(kPortalPicture, &status) != 0)
        return std::nullopt;
    return status.st_mtim;
}

class OutputCopy : public WaylandTest {
protected:
    void TearDown() override
    {
        if (session != nullptr)
            session->SignalPortalBackend(SIGCONT);
        WaylandTest::TearDown();
    }
};

TEST_F(OutputCopy, PressNeedsNoPortalAndAScreenShareSeesTheLens)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const std::optional<timespec> pictureBefore = PortalPictureTime();
    session->SignalPortalBackend(SIGSTOP);
    for (int drag = 1; drag <= 2; ++drag) {
        SCOPED_TRACE("drag " + std::to_string(drag));
        ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
        for (const lupix::raster::Point spot : { lupix::raster::Point { 300, 200 }, { 1275, 4 } }) {
            input->MoveTo(spot);
            // grim copies the output as a screen share does: the lens, drawn from the screen before.
            EXPECT_TRUE(LensShown(idle, spot)) << "grim's picture during the drag should be the lens";
        }
        EXPECT_FALSE(MessageBox().has_value()) << "no message box should come; " << DescribeLupix();
        input->Release(1);
        EXPECT_TRUE(WholeScreenShows(idle, "the screen after the release"));
    }
    const std::optional<timespec> pictureAfter = PortalPictureTime();
    EXPECT_TRUE(pictureAfter.has_value() == pictureBefore.has_value()
        && (!pictureAfter
            || (pictureAfter->tv_sec == pictureBefore->tv_sec && pictureAfter->tv_nsec == pictureBefore->tv_nsec)))
        << "the portal's grim should have written no " << kPortalPicture;
}

// Two outputs side by side, and no portal at all: the compositor's copies of both make the
// snapshot, laid out as Xwayland's screen, so that a lens over the seam magnifies both halves.
class TwoOutputs : public WaylandTest {
protected:
    TwoOutputs()
        : WaylandTest(Portal::Missing, 2)
    {
    }
};

TEST_F(TwoOutputs, ALensOverTheSeamMagnifiesBothOutputs)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    // The pointer reaches the left output alone; a lens near its right edge shows the other's
    // pixels. The pointer keeps its own size away from the seam: the headless output draws the
    // part of it that falls there into its pictures.
    for (const lupix::raster::Point spot : { lupix::raster::Point { 600, 300 }, { 560, 40 } }) {
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(idle, spot));
    }
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after the release"));
}

} // namespace
} // namespace e2e
