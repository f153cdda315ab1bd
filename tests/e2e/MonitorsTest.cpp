// Several monitors on one X screen: the lens follows the pointer onto any of them and across
// the seam, and the perma window appears on whichever the lens was.
#include "Screen.h"
#include "ScreenCompare.h"
#include "X11Test.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace e2e {
namespace {

// Two monitors side by side, of different sizes, on a 3200 x 1080 screen: no monitor shows
// the strip below the right one (y 1024 to 1080), and Lupix must treat it as black.
const XSession::Monitor kLeft { "LEFT", { 0, 0, 1920, 1080 } };
const XSession::Monitor kRight { "RIGHT", { 1920, 0, 3200, 1024 } };

// A desktop of the test's own, as the shared one but with room for two monitors.
struct TwoMonitorDesktop {
    TwoMonitorDesktop()
        : ownDesktop(std::make_unique<XSession>(XSession::Options { Session().Composited(), 3200, 1080 }))
    {
    }
    std::unique_ptr<XSession> ownDesktop;
};

class TwoMonitors : public TwoMonitorDesktop, public X11Test {
protected:
    TwoMonitors()
        : X11Test(*ownDesktop)
    {
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetMonitors({ kLeft, kRight }));
        X11Test::SetUp();
    }
    void SetMonitors(const std::vector<XSession::Monitor>& layout)
    {
        monitors = layout;
        ASSERT_TRUE(ownDesktop->SetMonitors(layout)) << "xrandr should list the monitors\n" << ownDesktop->ServerLog();
    }

    std::vector<XSession::Monitor> monitors;

    // What Lupix snapshots of `screen`: the parts no monitor shows are black.
    lupix::raster::Bitmap AsSnapshot(const lupix::raster::Bitmap& screen) const
    {
        lupix::raster::Bitmap snapshot = screen.Clone();
        for (int y = 0; y < snapshot.Height(); ++y)
            for (int x = 0; x < snapshot.Width(); ++x) {
                bool shown = false;
                for (const XSession::Monitor& monitor : monitors)
                    shown = shown || monitor.rect.Contains({ x, y });
                if (!shown)
                    std::memset(snapshot.ScanLine(y) + 4 * x, 0, 3);
            }
        return snapshot;
    }

    // Waits until each monitor shows its part of the lens at `centre` drawn from the snapshot
    // of `before`; the part in no monitor is nobody's to see.
    testing::AssertionResult LensShownOnEachMonitor(const lupix::raster::Bitmap& before, lupix::raster::Point centre)
    {
        const lupix::raster::Bitmap expected = ExpectedLensScreen(AsSnapshot(before), {}, centre);
        const lupix::raster::Rect lens = LensArea(centre, LensSizeOf({}), ScreenRect(display));
        for (const XSession::Monitor& monitor : monitors) {
            const lupix::raster::Rect part = lupix::raster::Intersect(lens, monitor.rect);
            if (part.IsEmpty())
                continue;
            testing::AssertionResult shown = ScreenShows(expected, part,
                "the lens at (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ") on " + monitor.name);
            if (!shown)
                return shown;
        }
        return testing::AssertionSuccess();
    }
    // The press on the main window and a move to `centre`, then the wait for that lens.
    testing::AssertionResult DragLensTo(const lupix::raster::Bitmap& before, lupix::raster::Point centre)
    {
        PressOnMainWindow();
        input->MoveTo(centre);
        return LensShownOnEachMonitor(before, centre);
    }
};

TEST_F(TwoMonitors, LensOnTheSecondMonitorAcrossTheSeamAndNextToTheGap)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = SteadyScreen(display);
    ASSERT_EQ(before.Width(), 3200);
    const lupix::raster::Point centres[] = {
        { 2560, 500 }, // the middle of the second monitor
        { 1925, 600 }, // straddling the seam
        { 3150, 1000 }, // the corner of the smaller monitor, over the part no monitor shows
    };
    for (const lupix::raster::Point centre : centres) {
        SCOPED_TRACE(testing::Message() << "lens at " << centre.x << "," << centre.y);
        EXPECT_TRUE(DragLensTo(before, centre));
        input->Release(1);
        ASSERT_TRUE(ScreenIsBack(before, "after the release"));
    }
}

TEST_F(TwoMonitors, PermaModeOnTheSecondMonitor)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    const lupix::raster::Bitmap before = SteadyScreen(display);
    const lupix::raster::Point centre { 2600, 700 };
    ASSERT_TRUE(DragLensTo(before, centre));
    input->Release(1);
    const lupix::raster::Bitmap expected = ExpectedPermaScreen(AsSnapshot(before), {}, centre);
    EXPECT_TRUE(ScreenShows(expected, LensArea(centre, LensSizeOf({}), ScreenRect(display)),
        "the perma window over the last lens on the second monitor"));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

// Between two drags the right monitor moves down, leaving a strip at its top that no monitor
// shows: the next press takes the new layout.
TEST_F(TwoMonitors, ALayoutChangedBetweenTwoDragsCountsFromTheNextPress)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = SteadyScreen(display);
    const lupix::raster::Point corner { 3150, 60 };
    EXPECT_TRUE(DragLensTo(before, corner));
    input->Release(1);
    ASSERT_TRUE(ScreenIsBack(before, "after the first drag"));

    ASSERT_NO_FATAL_FAILURE(SetMonitors({ kLeft, { "RIGHT", { 1920, 56, 3200, 1080 } } }));
    const lupix::raster::Bitmap moved = SteadyScreen(display);
    EXPECT_TRUE(DragLensTo(moved, corner)) << "the strip above the moved monitor reads black";
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(moved, "after the second drag"));
}

// The main window moved onto the second monitor comes back when that monitor goes.
TEST_F(TwoMonitors, MainWindowComesBackWhenItsMonitorGoes)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    XMoveWindow(display, mainWindow.window, 2500, 400);
    XSync(display, False);
    auto mainWindowRect = [&] {
        const std::optional<WindowInfo> info = DescribeWindow(display, mainWindow.window);
        return info ? info->rectOnRoot : lupix::raster::Rect {};
    };
    ASSERT_TRUE(WaitUntil([&] { return mainWindowRect().left >= kRight.rect.left; }))
        << "the window manager should have moved the main window onto the second monitor";

    ASSERT_NO_FATAL_FAILURE(SetMonitors({ kLeft }));
    EXPECT_TRUE(WaitUntil([&] {
        const lupix::raster::Rect rect = mainWindowRect();
        return lupix::raster::Intersect(rect, kLeft.rect) == rect && !rect.IsEmpty();
    })) << "the main window should be on the first monitor again; it is at "
        << mainWindowRect().left << "," << mainWindowRect().top;
}

} // namespace
} // namespace e2e
