#pragma once

#include "Input.h"
#include "LensExpectation.h"
#include "LupixProcess.h"
#include "MainWindow.h"
#include "ScreenShareDialog.h"
#include "TestDesktop.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The desktops that the tests run Lupix on.
enum class Desktop {
    X11, // Xvfb with openbox
    X11Composited, // the same with xcompmgr
    Sway, // sway nested in Xvfb, with the Screenshot portal
    SwayScale2, // the same with its output at scale 2: 1280 x 720 device pixels, 640 x 360 units
    Gnome, // gnome-shell nested in Xvfb, with its portal and PipeWire
};
// "X11", "X11Composited", "Sway", "SwayScale2", "Gnome": the last part of a scenario's name.
const char* DesktopName(Desktop desktop);
void PrintTo(Desktop desktop, std::ostream* out);
std::string DesktopParamName(const testing::TestParamInfo<Desktop>& info);

// Each test program runs on the desktops of its own kinds, in a process of its own; its own
// Main.cpp gives those kinds, and starts the desktop of a kind that its tests share (one at a
// time). Throws std::runtime_error when the desktop does not start.
std::vector<Desktop> DesktopsOfThisRun();
TestDesktop& StartSharedDesktop(Desktop kind);
// Where the desktop that the run's tests share is kept: a start costs more than a test. What it
// holds is stopped when the tests end, or when a test asks for a desktop of another kind.
std::unique_ptr<TestDesktop>& SharedDesktopSlot();
// The desktop of this kind that the tests share, started when a test first asks for it.
// Throws std::logic_error for a kind this run lacks, std::runtime_error when it does not start.
TestDesktop& SharedDesktop(Desktop desktop);

// The desktops of this run that `wanted` holds: a scenario's instantiation lists every
// desktop that can run it, and each program runs it on its own.
std::vector<Desktop> OnThisRun(std::initializer_list<Desktop> wanted);
inline constexpr std::initializer_list<Desktop> kEveryDesktop { Desktop::X11, Desktop::X11Composited, Desktop::Sway,
    Desktop::SwayScale2, Desktop::Gnome };

// A test that runs Lupix on a desktop. It starts from the bare background with the pointer
// resting, and ends the program with SIGTERM, expecting it to exit with status 0, to leave the
// background bare and to leave no picture file behind. Where the desktop asks the user before
// a program may read the screen, the user has shared it once (in a Lupix of its own) before
// the test starts.
class DesktopTest : public testing::Test {
protected:
    // On the desktop of this kind that the run's tests share.
    explicit DesktopTest(Desktop kind);
    // On a desktop of the test's own.
    explicit DesktopTest(Desktop kind, TestDesktop& own);
    void SetUp() override;
    void TearDown() override;
    // The desktop the test runs on; by default the shared one of its kind.
    virtual TestDesktop& StartDesktop();

    // Starts the program, waits until its main window is mapped, placed and shown painted and
    // steady, and keeps that screen as `idle`. Use with ASSERT_NO_FATAL_FAILURE.
    void StartLupix(const LupixOptions& options = {});

    // A point of the main window given in its own (client) coordinates.
    lupix::raster::Point OnMainWindow(lupix::raster::Point client) const;
    // Where a left press starts a drag: the main window away from the preset labels and the
    // size field.
    lupix::raster::Point DragHandle() const;
    // Brings the pointer to a point of a window of Lupix (`window` on the screen), with a last
    // motion inside the window, and waits until the X server has it there; whether it came.
    // Xwayland (22.1 under sway 1.7, measured) loses about every other press that comes with
    // the motion that brings the pointer onto an X window from a Wayland surface; after a
    // motion inside the window, every press arrives.
    bool PointerOnWindowAt(lupix::raster::Point at, const lupix::raster::Rect& window);
    // Presses a button there, and holds it. Use with ASSERT_NO_FATAL_FAILURE.
    void PressOnWindow(lupix::raster::Point at, int button);
    // Left press on the drag handle, held; the program takes its picture of the screen then.
    // Use with ASSERT_NO_FATAL_FAILURE.
    void PressOnMainWindow();

    // Opens the pop-up menu with a right click on the main window and picks an item (and an
    // item of its submenu) with the arrow keys and Return (see PopupMenus). Use with
    // ASSERT_NO_FATAL_FAILURE.
    void ChooseFromMenu(PopupMenuItem item, std::optional<int> subItem = std::nullopt);
    void ChooseShape(ShapeItem shape) { ChooseFromMenu(PopupMenuItem::Shape, static_cast<int>(shape)); }

    // The screen as the program's picture at a press holds it: `idle`, without the pointer
    // where the desktop's pictures show it.
    lupix::raster::Bitmap IdleBeforePress() const;
    // Waits until the screen shows the background with the main window on it as at start and
    // nothing else (no menu, lens, tooltip or message box), and gives the picture that the lens
    // checks (LensShown, PermaLensShown, ScreenIsBack) draw from and compare with:
    // IdleBeforePress, or where the desktop checks a lens on its device pixels
    // (TestDesktop::ScaledMonitors), the device picture. Use with ASSERT_NO_FATAL_FAILURE.
    void WaitForIdleScreen(lupix::raster::Bitmap& before);

    // Waits until the screen shows `expected` in `area`, pixel for pixel.
    testing::AssertionResult ScreenShows(const lupix::raster::Bitmap& expected, const lupix::raster::Rect& area,
        const std::string& what, const std::string& notes = {});
    // Waits until the whole screen is `expected`; where the desktop's pictures show the
    // pointer, with the pointer sent back to rest, and but for what shows of it there.
    testing::AssertionResult WholeScreenShows(
        const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes = {});
    // Waits until the whole screen is `expected` except inside `excluded`, which may show
    // anything.
    testing::AssertionResult ScreenShowsOutside(const lupix::raster::Bitmap& expected,
        const std::vector<lupix::raster::Rect>& excluded, const std::string& what);
    // The whole screen is `expected`, a picture from WaitForIdleScreen, again: "the screen
    // `when` should be as before the press".
    testing::AssertionResult ScreenIsBack(const lupix::raster::Bitmap& expected, const std::string& when);
    // Waits until the screen shows the lens of `settings` at `centre` as lupix-render draws it
    // from `before`: the whole screen where the lens window covers it or the lens is spotlit,
    // the lens's area otherwise; where the desktop checks a lens on its device pixels, the
    // whole device picture against lupix-render at each monitor's scale. Where the last motion
    // sent the pointer to `centre`, the lens is expected where the X server has the pointer
    // (see LensCentre).
    testing::AssertionResult LensShown(
        const lupix::raster::Bitmap& before, lupix::raster::Point centre, const LensSettings& settings = {});
    // Waits until the whole device picture (TestDesktop::DeviceOutput) is `expected`.
    testing::AssertionResult DeviceScreenShows(
        const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes = {});
    // Where Lupix, which follows the X server's pointer, centres a lens that the test's last
    // motion sent to `centre`: where that server has the pointer once it is within a pixel
    // of `centre`. Under sway 1.10 nested in Xvfb, Xwayland 24 has the pointer a row below
    // the Xvfb's on 21 of the 720 rows at 1280 x 720, at every column: three rows in a row
    // every 22 or 23 rows from 372 to 509 (373 for 372, 374 for 373, 375 for 374, 395 for
    // 394, ...); sway 1.7 has every row as sent. Any other `centre`, or a pointer that stays
    // farther away, is taken as it is.
    lupix::raster::Point LensCentre(lupix::raster::Point centre);
    // The same for the perma window's lens after the release, as lupix-render's perma picture.
    testing::AssertionResult PermaLensShown(
        const lupix::raster::Bitmap& before, lupix::raster::Point centre, const LensSettings& settings = {});
    // Starts a drag with the lens as it starts out: the press on the drag handle, a move to
    // `centre`, and the wait for that lens drawn from `before`.
    testing::AssertionResult DragDefaultLensTo(const lupix::raster::Bitmap& before, lupix::raster::Point centre);
    // From the idle screen, drags to `centre` and back, expecting the lens of `settings` on the
    // way and the screen as it was after the release. Use with ASSERT_NO_FATAL_FAILURE.
    void DragExpecting(const LensSettings& settings, lupix::raster::Point centre);

    // Waits until exactly `count` viewable, managed windows are titled "Lupix": the main
    // window, and a message box when there are two.
    bool WaitForWindowsTitledLupix(std::size_t count);
    // Lupix's message box, when one is up.
    std::optional<WindowInfo> MessageBox();
    // Closes the message box that is up with Return, once a click has given it the keyboard,
    // and waits until it is gone. Use with ASSERT_NO_FATAL_FAILURE.
    void CloseMessageBox();
    // Whether any window named `name` is viewable on the screen (a window parked beside it,
    // as the lens window waits between drags, is not).
    bool WindowShown(const std::string& name);
    bool PointerHidden() const;

    // The first press where the desktop asks the user, in the Lupix running: the button
    // released, Share in the desktop's dialog. Use with ASSERT_NO_FATAL_FAILURE.
    void ShareTheScreenOnce();

    // Whether Lupix runs and how its main window stands, for failure messages.
    std::string DescribeLupix();

    const Desktop kind;
    TestDesktop* desktop = nullptr;
    Display* display = nullptr;
    std::optional<Input> input;
    std::optional<ScreenShareDialog> shareDialog;
    std::optional<LupixProcess> lupix;
    WindowInfo mainWindow; // the client window
    lupix::raster::Rect mainFrame; // the main window with what the desktop draws around it
    lupix::raster::Bitmap idle; // the whole screen with the main window as it stood at start

private:
    // ShareTheScreenOnce in a Lupix of the test's own, ended again.
    void AllowScreenShare();

    TestDesktop* own_ = nullptr;
    std::optional<PopupMenus> menus_;
};

// A scenario, run on each desktop of its instantiation.
class DesktopScenario : public DesktopTest, public testing::WithParamInterface<Desktop> {
protected:
    DesktopScenario()
        : DesktopTest(GetParam())
    {
    }
};

} // namespace e2e
