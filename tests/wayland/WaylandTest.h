#pragma once

#include "Input.h"
#include "LensExpectation.h"
#include "LupixProcess.h"
#include "MainWindow.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The session of this kind that the tests of this run share (see Main.cpp): started when a
// test first asks for it; one of another kind is stopped first, so one runs at a time.
// Throws std::runtime_error when it does not start.
WaylandSession& SharedSession(Portal portal);

// Where the pointer waits between tests: off the main window and the lenses the tests show.
inline constexpr gdi::Point kRestingPointer { 1100, 150 };

// A test that runs Lupix in the shared Wayland session: it starts from the bare background,
// and ends the program with SIGTERM, expecting it to exit with status 0 and to leave the
// background bare.
class WaylandTest : public testing::Test {
protected:
    explicit WaylandTest(Portal portal = Portal::Answering);
    void SetUp() override;
    void TearDown() override;

    // Starts the program, waits until sway shows its main window painted and steady, and
    // keeps that screen as `idle`. Use with ASSERT_NO_FATAL_FAILURE.
    void StartLupix(const LupixOptions& options = {});

    // Left press on the main window, held.
    void PressOnMainWindow();
    // The pop-up menu's item, chosen with a right click and the keyboard. Use with
    // ASSERT_NO_FATAL_FAILURE.
    void ChooseFromMenu(MenuItem item);

    // Waits until grim's picture of `area` is `expected` there, pixel for pixel.
    testing::AssertionResult ScreenShows(
        const gdi::Bitmap& expected, const gdi::Rect& area, const std::string& what, const std::string& notes = {});
    testing::AssertionResult WholeScreenShows(
        const gdi::Bitmap& expected, const std::string& what, const std::string& notes = {});
    // Waits until the whole screen is `expected` except inside `excluded`, which may show
    // anything.
    testing::AssertionResult ScreenShowsOutside(
        const gdi::Bitmap& expected, const std::vector<gdi::Rect>& excluded, const std::string& what);
    // Waits until the whole screen is the lens of the default settings at `centre`, drawn by
    // lupix-render from `before`, and nothing else.
    testing::AssertionResult LensShown(const gdi::Bitmap& before, gdi::Point centre);

    // Waits until exactly `count` viewable, managed windows are titled "Lupix": the main
    // window, and a message box when there are two.
    bool WaitForWindowsTitledLupix(std::size_t count);
    // The message box's window, when one is up.
    std::optional<WindowInfo> MessageBox();
    // The text of the message box that is up, as the box gives it when it is selected with
    // a click on it and Ctrl+A; empty when nothing comes.
    std::string MessageBoxText();
    // Whether any window named `name` is viewable.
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
    gdi::Bitmap idle; // the whole screen with the main window as it stood at start

private:
    Portal portal_;
    std::optional<PopupMenus> menus_;
};

// The rectangle `r` grown by `by` pixels on every side, cut to `bounds`.
gdi::Rect Grown(const gdi::Rect& r, int by, const gdi::Rect& bounds);

} // namespace e2e
