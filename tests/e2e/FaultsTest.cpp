// What a long talk can throw at Lupix: its X server going away, the screen changing size, a
// second Lupix, a help page that cannot be opened, the about window opened again and again, a
// lens frame that cannot be shown.
#include "Screen.h"
#include "ScreenCompare.h"
#include "Wait.h"
#include "X11Test.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace e2e {
namespace {

// A desktop of the test's own, set up like the shared one, for a test that may break it.
struct OwnDesktop {
    OwnDesktop()
        : ownDesktop(std::make_unique<XSession>(XSession::Options { Session().Composited() }))
    {
    }
    std::unique_ptr<XSession> ownDesktop;
};

class ServerGoesAway : public OwnDesktop, public X11Test {
protected:
    ServerGoesAway()
        : X11Test(*ownDesktop)
    {
    }
};

TEST_F(ServerGoesAway, LupixEndsWhenItsServerDiesMidDrag)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    ASSERT_TRUE(DragDefaultLensTo(before, { 700, 500 }));

    ownDesktop->KillServer();
    input->ForgetHeldButtons();
    const bool ended = WaitUntil([&] { return !lupix->Running(); });
    EXPECT_TRUE(ended) << "Lupix should end once its X server has gone, but it still runs";
    std::cout << "Lupix " << (ended ? lupix->DescribeEnd() : "still runs") << "\n";
    if (!ended || HasFailure())
        std::cout << "--- Lupix's output ---\n" << lupix->Output() << "--- end of Lupix's output ---\n";
    // Nothing is left to check on a desktop that is gone.
    lupix.reset();
}

// Puts the shared desktop back to its size however the test ends.
class ScreenSizeRestorer {
public:
    explicit ScreenSizeRestorer(XSession& session)
        : session_(session)
    {
    }
    ~ScreenSizeRestorer() { session_.ResizeScreen(1920, 1080); }
    ScreenSizeRestorer(const ScreenSizeRestorer&) = delete;
    ScreenSizeRestorer& operator=(const ScreenSizeRestorer&) = delete;

private:
    XSession& session_;
};

using ScreenResized = X11Test;

TEST_F(ScreenResized, NextDragSnapshotsTheNewSizeAndReachesItsEdges)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    ASSERT_TRUE(DragDefaultLensTo(before, { 1850, 1030 }));
    input->Release(1);
    ASSERT_TRUE(ScreenIsBack(before, "after the drag at the full size"));

    ScreenSizeRestorer restorer(*session);
    ASSERT_TRUE(session->ResizeScreen(1600, 900)) << "xrandr should make the screen 1600 x 900\n"
                                                  << session->ServerLog();
    const lupix::raster::Bitmap smaller = SteadyScreen(display);
    ASSERT_EQ(smaller.Width(), 1600);
    PressOnMainWindow();
    for (const lupix::raster::Point corner : { lupix::raster::Point { 1590, 890 }, lupix::raster::Point { 10, 890 } }) {
        input->MoveTo(corner);
        EXPECT_TRUE(LensShown(smaller, corner)) << "at the new edge of a 1600 x 900 screen";
    }
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(smaller, "after the drag on the smaller screen"));
}

class SecondLupix : public X11Test {
protected:
    // The main window of one Lupix process, once it is viewable and painted.
    std::optional<WindowInfo> MainWindowOf(int pid)
    {
        for (const WindowInfo& window : ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude))
            if (FirstProperty32(display, window.window, "_NET_WM_PID") == static_cast<std::uint32_t>(pid))
                return window;
        return std::nullopt;
    }
};

TEST_F(SecondLupix, BothMagnifyAndTheFirstGoesOnAlone)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap alone;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(alone));

    std::optional<LupixProcess> second;
    second.emplace(*session, LupixOptions {});
    std::optional<WindowInfo> secondWindow;
    ASSERT_TRUE(WaitUntil([&] { return (secondWindow = MainWindowOf(second->Pid())).has_value(); }))
        << "the second Lupix should show its main window; it " << (second->Running() ? "runs" : second->DescribeEnd())
        << "\n"
        << second->Output();
    EXPECT_TRUE(MainWindowOf(lupix->Pid())) << "the first main window should stay";

    // The second window opens where the first is and covers it: a drag starts there.
    const lupix::raster::Bitmap both = SteadyScreen(display);
    EXPECT_TRUE(DragDefaultLensTo(both, { 900, 400 })) << "the second Lupix's lens";
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(both, "after the second Lupix's drag"));

    const std::optional<int> status = second->Terminate();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "the second Lupix should end normally on SIGTERM\n"
        << second->Output();
    second.reset();
    EXPECT_TRUE(ScreenIsBack(alone, "with the second Lupix gone"));
    EXPECT_TRUE(DragDefaultLensTo(alone, { 1100, 600 })) << "the first Lupix's lens";
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(alone, "after the first Lupix's drag"));
}

struct UnopenableHelpPage {
    const char* name;
    Installation installation;
};

class HelpPageCannotBeOpened : public X11Test, public testing::WithParamInterface<UnopenableHelpPage> { };

TEST_P(HelpPageCannotBeOpened, F1ExplainsInAMessageBoxAndLupixGoesOn)
{
    if (GetParam().installation == Installation::HelpPageUnreadable && geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission all the same";
    ASSERT_NO_FATAL_FAILURE(StartLupix({ GetParam().installation, {} }));
    PressF1OnMainWindow();
    EXPECT_TRUE(WaitForWindowsTitledLupix(2)) << "a message box titled Lupix should appear; on the screen:\n"
                                              << DescribeViewableWindows(display);
    input->Keys({ "Return" });
    EXPECT_TRUE(WaitForWindowsTitledLupix(1)) << "Return should close the box";

    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    EXPECT_TRUE(DragDefaultLensTo(before, { 800, 450 })) << "Lupix should go on magnifying";
    input->Release(1);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageCannotBeOpened,
    testing::Values(UnopenableHelpPage { "Directory", Installation::HelpPageIsADirectory },
        UnopenableHelpPage { "BrokenLink", Installation::HelpPageIsABrokenLink },
        UnopenableHelpPage { "Unreadable", Installation::HelpPageUnreadable }),
    [](const testing::TestParamInfo<UnopenableHelpPage>& info) { return std::string(info.param.name); });

// Resident memory of a process in kibibytes, 0 when it cannot be read.
long ResidentKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        std::getline(status, key);
    }
    return 0;
}

using AboutAgainAndAgain = X11Test;

TEST_F(AboutAgainAndAgain, FiftyOpeningsLeaveNoWindowOrMemoryBehind)
{
    // Without the address sanitizer's quarantine, freed memory leaves the resident set as it
    // does in a normal build.
    ASSERT_NO_FATAL_FAILURE(StartLupix({ Installation::Built, { "ASAN_OPTIONS=quarantine_size_mb=0" } }));
    std::size_t windowsAfterWarmUp = 0;
    long residentAfterWarmUp = 0;
    constexpr int kTimes = 50;
    constexpr int kWarmUp = 5;
    for (int time = 1; time <= kTimes; ++time) {
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::About));
        ASSERT_TRUE(WaitUntil([&] { return AboutWindow(display).has_value(); }))
            << "the about window should open, time " << time;
        input->Keys({ "Escape" });
        ASSERT_TRUE(WaitUntil([&] { return !AboutWindowExists(display); }))
            << "the about window should be destroyed after closing, time " << time;
        if (time == kWarmUp) {
            windowsAfterWarmUp = AllWindows(display).size();
            residentAfterWarmUp = ResidentKiB(lupix->Pid());
        }
    }
    EXPECT_EQ(AllWindows(display).size(), windowsAfterWarmUp) << "windows on the desktop now:\n"
                                                              << DescribeViewableWindows(display);
    const long resident = ResidentKiB(lupix->Pid());
    std::cout << "Lupix's resident memory: " << residentAfterWarmUp << " KiB after " << kWarmUp << " openings, "
              << resident << " KiB after " << kTimes << "\n";
    EXPECT_LE(resident - residentAfterWarmUp, 8 * 1024)
        << "Lupix's resident memory grew from " << residentAfterWarmUp << " KiB after " << kWarmUp << " openings to "
        << resident << " KiB after " << kTimes;
}

using FrameFails = X11Test;

// A frame that cannot be shown ends the drag at once: the box says why, the pointer shows, the
// main window is opaque, the lens is gone, and the next drag works.
TEST_F(FrameFails, TheDragEndsCleanlyAndSaysWhy)
{
    // The press shows the first frame, the first move the second; the third fails.
    ASSERT_NO_FATAL_FAILURE(
        StartLupix({ Installation::Built, { "LUPIX_TEST_FAIL_PRESENT=3" }, {}, Program::WithFaults }));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    ASSERT_TRUE(DragDefaultLensTo(before, { 600, 400 }));
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(WaitForWindowsTitledLupix(2)) << "a message box titled Lupix should say what failed; on the screen:\n"
                                              << DescribeViewableWindows(display);
    EXPECT_FALSE(PointerHidden()) << "the pointer shows again while the button is still held";
    EXPECT_TRUE(MainWindowOpaque()) << DescribeMainWindowOpacity();
    input->Release(1);
    input->Keys({ "Return" });
    EXPECT_TRUE(WaitForWindowsTitledLupix(1)) << "Return should close the box";
    EXPECT_TRUE(ScreenIsBack(before, "after the failed drag"));

    ASSERT_TRUE(DragDefaultLensTo(before, { 700, 500 }));
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the next drag"));
}

} // namespace
} // namespace e2e
