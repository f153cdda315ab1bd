/*
 * Drives the program with real pointer and key input and compares the screen with pictures
 * computed beforehand. StartLupix must come first: it fills mainWindow, mainFrame and mainLook,
 * from which the later helpers take click positions and the idle picture. A drag check takes the
 * screen before the press, has the expected lens drawn from it, and waits for the real screen to
 * match. TearDown ends the program and checks that the bare desktop is back.
 */
#include "LupixTest.h"

#include "Screen.h"
#include "ScreenCompare.h"
#include "Wait.h"

#include <cstdio>
#include <iostream>

namespace e2e {

namespace {

constexpr lupix::raster::Point kRestingPointer { 1700, 950 };

} // namespace

LupixTest::LupixTest()
    : LupixTest(Session())
{
}

// The lambda runs only when a menu wait fails, so the failure message tells the state at that
// moment and not at construction.
LupixTest::LupixTest(XSession& desktop)
    : session(desktop)
    , display(desktop.Connection())
    , input(desktop.ClientEnvironment())
    , menus_(display, input, [this] { return DescribeLupix(); })
{
}

// A fatal failure here makes GoogleTest skip the test body, so no test starts on a desktop with
// leftovers; TearDown still runs.
void LupixTest::SetUp()
{
    input.MoveTo(kRestingPointer);
    ASSERT_TRUE(WholeScreenShows(display, session.RootPicture(), "the empty desktop before the test"));
}

void LupixTest::TearDown()
{
    // A test that stopped in the middle of a drag leaves a button down, which would carry over
    // into the next test on the same desktop. This comes before the early return, so it also
    // happens when Lupix was not started.
    input.ReleaseHeldButtons();
    if (!lupix)
        return;
    const std::string ended = lupix->TerminateAsExpected();
    EXPECT_TRUE(ended.empty()) << ended;
    EXPECT_TRUE(WholeScreenShows(display, session.RootPicture(), "the desktop after Lupix ended"));
    // Asked after the checks above, so a bad exit or a leftover on the screen also prints the
    // output.
    if (HasFailure())
        std::cout << "--- Lupix's output ---\n" << lupix->Output() << "--- end of Lupix's output ---\n";
    lupix.reset();
}

void LupixTest::StartLupix(const LupixOptions& options)
{
    // emplace first destroys a run still held here, so a second start in one test replaces the
    // first.
    lupix.emplace(session, options);
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
}

void LupixTest::WaitForMainWindow()
{
    const std::optional<WindowInfo> found = WaitForMainWindowMapped(display, *lupix);
    ASSERT_TRUE(found) << "the main window (a window named \"Lupix\") was not mapped; Lupix "
                                 << (lupix->Running() ? "is still running" : lupix->DescribeEnd());

    // Painted (the cream background shows) and no longer changing.
    lupix::raster::Bitmap previous;
    // A picture counts as steady when it is painted and equals the one taken in the round before,
    // so one matching shot is not enough. The geometry is read anew in each round because the
    // window may still be moved or framed; at the end mainWindow, mainFrame and the last shot
    // belong together.
    const bool steady = WaitUntil(
        [&] {
            std::optional<WindowInfo> client = DescribeWindow(display, found->window);
            std::optional<WindowInfo> frame = client ? DescribeWindow(display, client->topLevel) : std::nullopt;
            if (!frame)
                return false;
            mainWindow = *client;
            mainFrame = Intersect(frame->rectOnRoot, ScreenRect(display));
            lupix::raster::Bitmap shot = CaptureScreen(display, mainFrame);
            // Brings the client area from screen to shot coordinates: a client at (110, 130) in a
            // frame that starts at (100, 100) lies at (10, 30) in the shot. mainFrame is already
            // cut to the screen, so the client is cut to the shot as well.
            const lupix::raster::Rect clientInShot = Intersect(
                { mainWindow.rectOnRoot.left - mainFrame.left, mainWindow.rectOnRoot.top - mainFrame.top,
                    mainWindow.rectOnRoot.right - mainFrame.left, mainWindow.rectOnRoot.bottom - mainFrame.top },
                shot.Bounds());
            const bool painted = MainWindowPainted(shot, clientInShot);
            const bool same = SamePicture(previous, shot);
            previous = std::move(shot);
            return painted && same;
        },
        kPatience, std::chrono::milliseconds(150));
    ASSERT_TRUE(steady) << "the main window was mapped but did not show a steady picture with its cream background "
                           "RGB(255, 251, 240); last picture: "
                        << SavePicture(previous, "main-window");
    mainLook = std::move(previous);
}

lupix::raster::Point LupixTest::OnMainWindow(lupix::raster::Point client) const
{
    return { mainWindow.rectOnRoot.left + client.x, mainWindow.rectOnRoot.top + client.y };
}

lupix::raster::Point LupixTest::DragHandle() const { return DragHandleOf(mainWindow.rectOnRoot); }

// Holds only while the main window stands where it stood at start and looks the same, as both the
// place and the picture date from then.
lupix::raster::Bitmap LupixTest::IdleScreen() const
{
    return WithPatch(session.RootPicture(), mainLook, { mainFrame.left, mainFrame.top });
}

void LupixTest::WaitForIdleScreen(lupix::raster::Bitmap& screen)
{
    // The caller gets the computed picture, not a capture, and gets it even when the wait fails.
    screen = IdleScreen();
    ASSERT_TRUE(WholeScreenShows(display, screen, "the desktop with only the main window on it, as at start"))
        << DescribeLupix();
}

void LupixTest::ChooseFromMenu(MenuItem item, std::optional<int> subItem)
{
    ASSERT_NO_FATAL_FAILURE(menus_.Choose(lupix->Pid(), mainWindow.rectOnRoot, item, subItem));
}

void LupixTest::PressF1OnMainWindow()
{
    input.MoveTo(DragHandle());
    input.Click(1);
    input.Keys({ "F1" });
}

bool LupixTest::WaitForWindowsTitledLupix(std::size_t count)
{
    return WaitUntil([&] { return ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude).size() == count; });
}

std::optional<WindowInfo> AboutWindow(Display* display)
{
    const std::vector<WindowInfo> windows = ViewableWindowsNamed(display, " Lupix ", OverrideRedirect::Exclude);
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

// Goes through all windows instead of the viewable ones, so a hidden about window is found too.
bool AboutWindowExists(Display* display)
{
    for (WindowId window : AllWindows(display))
        if (WindowName(display, window) == " Lupix ")
            return true;
    return false;
}

void LupixTest::PressOnMainWindow()
{
    input.MoveTo(DragHandle());
    input.Press(1);
}

// Returns with button 1 still down; the test releases it, or TearDown does.
testing::AssertionResult LupixTest::DragDefaultLensTo(const lupix::raster::Bitmap& before, lupix::raster::Point centre)
{
    PressOnMainWindow();
    input.MoveTo(centre);
    return LensShown(before, {}, centre);
}

testing::AssertionResult LupixTest::LensShown(
    const lupix::raster::Bitmap& before, const LensSettings& settings, lupix::raster::Point centre)
{
    const lupix::raster::Bitmap expected = ExpectedLensScreen(before, settings, centre);
    const lupix::raster::Rect area = LensArea(centre, LensSizeOf(settings), ScreenRect(display));
    testing::AssertionResult shown = ScreenShows(
        display, expected, area, "the lens at (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ")");
    // The recipe saves a picture, so it is made only for a failure.
    if (!shown)
        shown << RenderRecipe(before, settings, centre) << "\n";
    return shown;
}

testing::AssertionResult LupixTest::ScreenIsBack(const lupix::raster::Bitmap& expected, const std::string& when)
{
    return WholeScreenShows(display, expected, "the screen " + when + " should be as before the press");
}

std::string LupixTest::DescribeLupix()
{
    if (!lupix)
        return "Lupix is not running";
    std::string text = lupix->Running() ? "Lupix is running" : "Lupix has ended: it " + lupix->DescribeEnd();
    const std::optional<WindowInfo> client = DescribeWindow(display, mainWindow.window);
    if (!client)
        return text + "; its main window is gone";
    // The property's value is the index into the names: 1 gives "normal", 3 gives "iconic"; an
    // absent property or a value from 5 up gives "unknown".
    const std::optional<std::uint32_t> state = FirstProperty32(display, mainWindow.window, "WM_STATE");
    const char* const states[] = { "withdrawn", "normal", "zoomed", "iconic", "inactive" };
    const lupix::raster::Rect& r = client->rectOnRoot;
    return text + "; its main window is " + (client->viewable ? "viewable" : "not viewable") + " at "
        + std::to_string(r.left) + "," + std::to_string(r.top) + " (" + std::to_string(r.Width()) + "x"
        + std::to_string(r.Height()) + "), window manager state " + (state && *state < 5 ? states[*state] : "unknown")
        + "; the windows on the screen:\n" + DescribeViewableWindows(display);
}

void LupixTest::DragExpecting(const LensSettings& settings, lupix::raster::Point centre)
{
    input.MoveTo(DragHandle());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    PressOnMainWindow();
    input.MoveTo(centre);
    // EXPECT instead of ASSERT, so that the button is released and the screen checked again even
    // when the lens was wrong.
    EXPECT_TRUE(LensShown(before, settings, centre));
    input.Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));
}

bool LupixTest::PointerHidden() const { return PointerInvisible(display); }

// An absent property equals no value, so a window without it does not count as faint.
bool LupixTest::MainWindowFaint() const
{
    for (WindowId window : { mainWindow.window, mainWindow.topLevel })
        if (FirstProperty32(display, window, "_NET_WM_WINDOW_OPACITY") == kDragOpacity)
            return true;
    return false;
}

// An absent property counts as opaque. This is not the opposite of MainWindowFaint: with
// 0x80000000 on either window both return false, as during a change of opacity.
bool LupixTest::MainWindowOpaque() const
{
    for (WindowId window : { mainWindow.window, mainWindow.topLevel })
        if (FirstProperty32(display, window, "_NET_WM_WINDOW_OPACITY").value_or(0xFFFFFFFF) != 0xFFFFFFFF)
            return false;
    return true;
}

std::string LupixTest::DescribeMainWindowOpacity() const
{
    auto text = [&](WindowId window) {
        const std::optional<std::uint32_t> value = FirstProperty32(display, window, "_NET_WM_WINDOW_OPACITY");
        if (!value)
            return std::string("absent");
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", *value);
        return std::string(hex);
    };
    return "_NET_WM_WINDOW_OPACITY is " + text(mainWindow.window) + " on the main window and "
        + text(mainWindow.topLevel) + " on its frame";
}

} // namespace e2e
