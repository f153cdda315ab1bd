#pragma once

#include "GnomeSession.h"
#include "Input.h"
#include "LupixProcess.h"
#include "MainWindow.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace e2e {

// The GNOME session that the tests of this run share: started when a test first asks for it,
// stopped when the tests end. Throws std::runtime_error when it does not start.
GnomeSession& SharedGnomeSession();
// The kind of session SharedGnomeSession starts (one 1280 x 720 monitor unless told): for a
// test program whose tests all want another, told before the first test.
void UseSharedGnomeSessionOptions(GnomeSession::Options options);

// A test that runs Lupix in the shared GNOME session. It starts from the bare background with
// the pointer resting in its corner, and ends the program with SIGTERM, expecting it to exit
// with status 0, to leave the background bare and to have deleted every screenshot file that
// the portal gave it.
//
// A session whose user has not yet allowed the screen share (none has, at its start) gets it
// allowed before the test as the user would: a press in a Lupix of its own, Share in the
// desktop's dialog.
class GnomeTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The first press in a session, as above, and the same press in the Lupix running: the
    // button released, Share in the desktop's dialog. Use with ASSERT_NO_FATAL_FAILURE.
    void AllowScreenShare();
    void ShareTheScreenOnce();

    // Starts the program, waits until its main window shows painted and steady where the
    // shell placed it (away from the pointer's corner), and keeps that screen as `idle`. Use
    // with ASSERT_NO_FATAL_FAILURE.
    void StartLupix(const LupixOptions& options = {});
    // The screen before a press as the portal's picture holds it: `idle` without the pointer's
    // tip in its corner.
    lupix::raster::Bitmap IdleWithoutPointer() const;

    // Left press on the main window, held. Use with ASSERT_NO_FATAL_FAILURE.
    void PressOnMainWindow();
    // Sends the pointer back to its corner and waits until the whole screen is `expected`
    // there, but for what shows of the pointer.
    testing::AssertionResult ScreenShowsWithPointerResting(
        const lupix::raster::Bitmap& expected, const std::string& what);
    // Waits until the whole screen is the lens of the default settings at `centre`, drawn by
    // lupix-render from `before`, and nothing else: no pointer either.
    testing::AssertionResult LensShown(const lupix::raster::Bitmap& before, lupix::raster::Point centre);

    // Whether the desktop's "Screen Share" dialog is up (with the screen it was looked for in,
    // when asked), and a wait until it is.
    bool ScreenShareDialogUp(lupix::raster::Bitmap* shown = nullptr);
    testing::AssertionResult ScreenShareDialogShown();
    // Answers that dialog as a user would with the keyboard: the monitor chosen and Share, or
    // Cancel.
    enum class ShareAnswer { Share, Cancel };
    testing::AssertionResult AnswerScreenShare(ShareAnswer answer);

    // Lupix's message box, when one is up.
    std::optional<WindowInfo> MessageBox();

    // Whether Lupix runs and how its windows stand, for failure messages.
    std::string DescribeLupix();

    GnomeSession* session = nullptr;
    Display* display = nullptr;
    std::optional<Input> input;
    std::optional<LupixProcess> lupix;
    WindowInfo mainWindow; // the client window, on Xwayland's root (the output's coordinates)
    lupix::raster::Bitmap idle; // the whole screen with the main window as it stood at start

private:
    lupix::raster::Rect shareDialog_; // where ScreenShareDialogShown found the dialog
};

} // namespace e2e
