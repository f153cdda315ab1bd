#pragma once

#include "Input.h"
#include "LensExpectation.h"
#include "LupixProcess.h"
#include "MainWindow.h"
#include "ScreenChecks.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The session of this kind that the tests of this run share (see Main.cpp): started when a
// test first asks for it; one of another kind is stopped first, so one runs at a time.
// Throws std::runtime_error when it does not start.
WaylandSession& SharedSession(Portal portal, int monitors = 1);

// Where the pointer waits between tests: off the main window and the lenses the tests show.
inline constexpr lupix::raster::Point kRestingPointer { 1100, 150 };
// Where the main window's frame is moved once sway has floated it: at whole pixels (sway
// centres a floating window at half pixels, and the pointer's position in Xwayland is then
// cut to the pixel to its left and above), and in the output's bottom-left corner, away from
// the lenses the tests show.
inline constexpr lupix::raster::Point kMainWindowPlace { 20, 600 };
inline constexpr lupix::raster::Point kMessageBoxPlace { 500, 100 };

// A test that runs Lupix in the shared Wayland session: it starts from the bare background,
// and ends the program with SIGTERM, expecting it to exit with status 0 and to leave the
// background bare.
class WaylandTest : public testing::Test {
protected:
    explicit WaylandTest(Portal portal = Portal::Answering, int monitors = 1);
    void SetUp() override;
    void TearDown() override;

    // Starts the program, waits until sway floats its main window, moves it to
    // kMainWindowPlace, waits until it shows there painted and steady, and keeps that screen
    // as `idle`. Use with ASSERT_NO_FATAL_FAILURE.
    void StartLupix(const LupixOptions& options = {});

    // Left press on the main window, held. Use with ASSERT_NO_FATAL_FAILURE.
    void PressOnMainWindow();
    // Brings the pointer to a point of a window of Lupix (at `window` on the screen), with a
    // last motion inside the window, and waits until Xwayland has it there; whether it came. Xwayland (22.1 under
    // sway 1.7, measured) loses about every other press that comes with the motion that
    // brings the pointer onto an X window from a Wayland surface: it goes to the root window.
    // After a motion inside the window, every press arrives.
    bool PointerOnWindowAt(lupix::raster::Point at, const lupix::raster::Rect& window);
    // Presses a button there, and holds it. Use with ASSERT_NO_FATAL_FAILURE.
    void PressOnWindow(lupix::raster::Point at, int button);
    // The pop-up menu's item, chosen with a right click and the keyboard. Use with
    // ASSERT_NO_FATAL_FAILURE.
    void ChooseFromMenu(MenuItem item);

    // Waits until grim's picture of `area` is `expected` there, pixel for pixel.
    testing::AssertionResult ScreenShows(const lupix::raster::Bitmap& expected, const lupix::raster::Rect& area,
        const std::string& what, const std::string& notes = {});
    testing::AssertionResult WholeScreenShows(
        const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes = {});
    // Waits until the whole screen is `expected` except inside `excluded`, which may show
    // anything.
    testing::AssertionResult ScreenShowsOutside(const lupix::raster::Bitmap& expected,
        const std::vector<lupix::raster::Rect>& excluded, const std::string& what);
    // Waits until the whole screen is the lens of the default settings at `centre`, drawn by
    // lupix-render from `before`, and nothing else.
    testing::AssertionResult LensShown(
        const lupix::raster::Bitmap& before, lupix::raster::Point centre, const LensSettings& settings = {});

    // Waits until exactly `count` viewable, managed windows are titled "Lupix": the main
    // window, and a message box when there are two.
    bool WaitForWindowsTitledLupix(std::size_t count);
    // The message box's window, when one is up.
    std::optional<WindowInfo> MessageBox();
    // Moves the message box's frame to kMessageBoxPlace, as the main window's, and gives the
    // box there; nothing when no box is up.
    std::optional<WindowInfo> PlaceMessageBox();
    // The text of the message box that is up, as the box gives it when it is selected with
    // a click on it and Ctrl+A; when nothing comes, why, in brackets.
    std::string MessageBoxText();
    // Whether any window named `name` is viewable on the output.
    bool WindowShown(const std::string& name);
    bool PointerHidden() const;
    // Whether sway floats the main window.
    bool MainWindowFloats() const;

    // Whether Lupix runs and how its windows stand, for failure messages.
    std::string DescribeLupix();

    WaylandSession* session = nullptr;
    Display* display = nullptr;
    std::optional<Input> input;
    std::optional<LupixProcess> lupix;
    WindowInfo mainWindow; // the client window, on Xwayland's root (the output's coordinates)
    lupix::raster::Bitmap idle; // the whole screen with the main window as it stood at start

private:
    Portal portal_;
    int monitors_;
    std::optional<PopupMenus> menus_;
};

} // namespace e2e
