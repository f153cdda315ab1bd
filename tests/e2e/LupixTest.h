#pragma once

#include "Input.h"
#include "LensExpectation.h"
#include "LupixProcess.h"
#include "MainWindow.h"
#include "XSession.h"

#include <gtest/gtest.h>
#include <optional>

namespace e2e {

// The desktop shared by every test of this run (see Main.cpp).
XSession& Session();

// A test that runs Lupix on the shared desktop: it starts from an empty desktop, and ends the
// program with SIGTERM, expecting it to exit with status 0 and to leave the desktop bare.
class LupixTest : public testing::Test {
protected:
    LupixTest();
    // On a desktop of the test's own instead of the shared one.
    explicit LupixTest(XSession& desktop);
    void SetUp() override;
    void TearDown() override;

    // Starts the program and waits until its main window is on the screen and painted.
    // Use with ASSERT_NO_FATAL_FAILURE.
    void StartLupix(const LupixOptions& options = {});

    // A point of the main window given in its own (client) coordinates.
    lupix::raster::Point OnMainWindow(lupix::raster::Point client) const;
    // Where a left press starts a drag: the main window away from the preset labels and the
    // size field.
    lupix::raster::Point DragHandle() const;

    // Waits until the screen is the desktop with the main window as it looked at start and
    // nothing else (no menu, lens or tooltip), and gives that picture. Use with
    // ASSERT_NO_FATAL_FAILURE.
    void WaitForIdleScreen(lupix::raster::Bitmap& screen);
    // The idle screen's expected picture.
    lupix::raster::Bitmap IdleScreen() const;

    // Opens the pop-up menu with a right click on the main window and picks an item (and an
    // item of its submenu) with the arrow keys and Return (see PopupMenus). Use with
    // ASSERT_NO_FATAL_FAILURE.
    void ChooseFromMenu(MenuItem item, std::optional<int> subItem = std::nullopt);
    void ChooseShape(ShapeItem shape) { ChooseFromMenu(MenuItem::Shape, static_cast<int>(shape)); }

    // A click gives the main window the keyboard (and is a drag that leaves no trace); then F1.
    void PressF1OnMainWindow();
    // Waits until exactly `count` viewable, managed windows are titled "Lupix": the main window,
    // and a message box when there are two.
    bool WaitForWindowsTitledLupix(std::size_t count);

    // Left press on the drag handle; the program snapshots the screen then.
    void PressOnMainWindow();
    // Waits until the screen shows the lens of `settings` at `centre` as lupix-render draws it
    // from `before`.
    testing::AssertionResult LensShown(
        const lupix::raster::Bitmap& before, const LensSettings& settings, lupix::raster::Point centre);
    // Starts a drag with the lens as it starts out: the press on the drag handle, a move to
    // `centre`, and the wait for that lens drawn from `before`.
    testing::AssertionResult DragDefaultLensTo(const lupix::raster::Bitmap& before, lupix::raster::Point centre);
    // Waits until the whole screen is `expected` again.
    testing::AssertionResult ScreenIsBack(const lupix::raster::Bitmap& expected, const std::string& when);
    // From the idle screen, drags to `centre` and back, expecting the lens of `settings` on the
    // way and the screen as it was after the release. Use with ASSERT_NO_FATAL_FAILURE.
    void DragExpecting(const LensSettings& settings, lupix::raster::Point centre);

    bool PointerHidden() const;
    // Whether Lupix runs and how its main window stands, for failure messages.
    std::string DescribeLupix();
    // The main window's _NET_WM_WINDOW_OPACITY on its own window and on its frame (Qt sets
    // the first, the window manager copies it to the second, compositors read that one).
    // Faint: either holds the drag's 10 of 255. Opaque: neither holds anything but 0xFFFFFFFF.
    bool MainWindowFaint() const;
    bool MainWindowOpaque() const;
    std::string DescribeMainWindowOpacity() const;

    XSession& session;
    Display* display;
    Input input;
    std::optional<LupixProcess> lupix;
    WindowInfo mainWindow; // the client window
    lupix::raster::Rect mainFrame; // the main window with the window manager's frame
    lupix::raster::Bitmap mainLook; // the picture of mainFrame once the program had started

private:
    void WaitForMainWindow();

    PopupMenus menus_;
};

// The viewable about window (titled " Lupix "), and whether one exists at all, viewable or not.
std::optional<WindowInfo> AboutWindow(Display* display);
bool AboutWindowExists(Display* display);

// The drag's opacity of the main window, as _NET_WM_WINDOW_OPACITY holds it.
inline constexpr std::uint32_t kDragOpacity = 0x0A0A0A0A;

} // namespace e2e
