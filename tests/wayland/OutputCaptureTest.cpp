// The compositor's copy of its outputs against a stand-in compositor in this process: the picture
// laid out from what the compositor says, and a sentence for every way it can fail, after which
// the next press tries afresh.
#include "wayland/OutputCapture.h"
#include "StandInCompositor.h"
#include "capture/FrozenScreen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Copying = StandInCompositor::Copying;
using Offers = StandInCompositor::Offers;

// A left output of 4 x 3 at scale 1, and right of it a 2 x 2 one at scale 2 whose copy comes
// bottom row first, one row lower: the layout's top-right corner belongs to neither.
const std::vector<StandInCompositor::Output> kOutputs = {
    { { 0, 0, 4, 3 }, 4, 3, false },
    { { 4, 1, 6, 3 }, 4, 4, true },
};

class OutputCaptureTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A runtime directory of the test's own for the stand-in's socket.
        runtime_ = std::filesystem::temp_directory_path() / ("lupix-output-capture-" + std::to_string(getpid()));
        std::filesystem::create_directories(runtime_);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(runtime_); }

    void Serve(Offers offers, Copying copying)
    {
        compositor_.emplace(kOutputs, offers, copying);
        setenv("WAYLAND_DISPLAY", compositor_->SocketName().c_str(), 1);
    }

    // The capture's answer, waited for on the event loop (at most five seconds).
    lupix::capture::CaptureAnswer Ask()
    {
        std::optional<lupix::capture::CaptureAnswer> answer;
        QEventLoop loop;
        capture_.Request([&](lupix::capture::CaptureAnswer result) {
            answer = std::move(result);
            loop.quit();
        });
        QTimer::singleShot(5s, &loop, &QEventLoop::quit);
        if (!answer)
            loop.exec();
        return answer ? std::move(*answer) : lupix::capture::CaptureAnswer { {}, "(no answer at all)" };
    }

    static lupix::raster::ColorRef Expected(int x, int y)
    {
        if (x < 4)
            return StandInCompositor::Colour(0, x, y);
        if (y == 0)
            return { 0, 0, 0 };
        // The average of the 2 x 2 buffer pixels under each logical one.
        int sum[3] = {};
        for (int v = 0; v < 2; ++v)
            for (int u = 0; u < 2; ++u) {
                const lupix::raster::ColorRef colour = StandInCompositor::Colour(1, 2 * (x - 4) + u, 2 * (y - 1) + v);
                sum[0] += colour.red;
                sum[1] += colour.green;
                sum[2] += colour.blue;
            }
        return { std::uint8_t((sum[0] + 2) / 4), std::uint8_t((sum[1] + 2) / 4), std::uint8_t((sum[2] + 2) / 4) };
    }

    // Each output at its own pixels and its place in the layout, composed as a press does.
    void ExpectTheScreen(lupix::capture::CaptureAnswer result)
    {
        ASSERT_TRUE(result.Succeeded()) << result.failure;
        ASSERT_EQ(result.monitors.size(), kOutputs.size());
        for (std::size_t index = 0; index < kOutputs.size(); ++index) {
            EXPECT_EQ(result.monitors[index].place, kOutputs[index].logical);
            EXPECT_EQ(result.monitors[index].pixels.Width(), kOutputs[index].bufferWidth);
        }
        const lupix::raster::Bitmap screen = lupix::capture::ComposeFrozenScreen(std::move(result.monitors), 6, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(screen.PixelColor(x, y), Expected(x, y)) << "at " << x << ", " << y;
    }

    static inline std::filesystem::path runtime_;
    std::optional<StandInCompositor> compositor_;
    lupix::wayland::OutputCapture capture_ { 300ms };
};

// Through wlr-screencopy, and through ext-image-copy-capture where the compositor offers both.
TEST_F(OutputCaptureTest, EveryOutputIsCopiedAndLaidWhereTheLayoutHasIt)
{
    for (const Offers offers : { Offers::Screencopy, Offers::BothProtocols }) {
        SCOPED_TRACE(offers == Offers::Screencopy ? "wlr-screencopy" : "both protocols");
        Serve(offers, Copying::Answers);
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE("press " + std::to_string(press));
            ExpectTheScreen(Ask());
        }
        EXPECT_EQ(offers == Offers::Screencopy ? compositor_->ScreencopyCopies() : compositor_->ImageCopyCaptures(), 4);
        EXPECT_EQ(offers == Offers::Screencopy ? compositor_->ImageCopyCaptures() : compositor_->ScreencopyCopies(), 0);
    }
}

TEST_F(OutputCaptureTest, EachWayOfFailingIsASentenceAndTheNextPressTriesAfresh)
{
    struct Case {
        const char* name;
        Offers offers;
        Copying copying;
        const char* failure;
    };
    const Case cases[] = {
        { "no protocol", Offers::Nothing, Copying::Answers, "the compositor offers no way to copy the screen" },
        { "a frame fails", Offers::Screencopy, Copying::Fails, "the compositor could not copy a monitor's picture" },
        { "a capture fails", Offers::BothProtocols, Copying::Fails,
            "the compositor could not copy a monitor's picture" },
        { "no answer", Offers::Screencopy, Copying::Silent, "the compositor did not copy the screen in time" },
        { "no capture", Offers::BothProtocols, Copying::Silent, "the compositor did not copy the screen in time" },
        { "gone mid-press", Offers::Screencopy, Copying::Disconnects, "the connection to the compositor broke" },
        { "gone mid-capture", Offers::BothProtocols, Copying::Disconnects, "the connection to the compositor broke" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Serve(test.offers, test.copying);
        const lupix::capture::CaptureAnswer failed = Ask();
        EXPECT_FALSE(failed.Succeeded());
        EXPECT_EQ(failed.failure.rfind(test.failure, 0), 0U) << failed.failure;
        if (test.offers != Offers::Nothing) {
            compositor_->SetCopying(Copying::Answers);
            ExpectTheScreen(Ask());
        }
    }
}

// Rows too short for their pixels would have the copy read past its memory.
TEST_F(OutputCaptureTest, ABufferTooSmallForItsPixelsIsRefused)
{
    Serve(Offers::Screencopy, Copying::Answers);
    compositor_->SetShortRows(true);
    const lupix::capture::CaptureAnswer failed = Ask();
    EXPECT_EQ(failed.failure.rfind("the compositor asked for a buffer of 4 x 3 pixels, 12 bytes a row", 0), 0U)
        << failed.failure;
    EXPECT_EQ(compositor_->ScreencopyCopies(), 0);
}

TEST_F(OutputCaptureTest, NoCompositorToReachIsASentence)
{
    setenv("WAYLAND_DISPLAY", "lupix-tests-no-compositor", 1);
    const lupix::capture::CaptureAnswer failed = Ask();
    EXPECT_EQ(failed.failure,
        "Lupix could not connect to the Wayland compositor (WAYLAND_DISPLAY is \"lupix-tests-no-compositor\")");
}

} // namespace
} // namespace e2e

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
