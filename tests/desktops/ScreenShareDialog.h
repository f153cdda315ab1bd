#pragma once

#include "Input.h"
#include "TestDesktop.h"

#include <gtest/gtest.h>

namespace e2e {

// The desktop's "Screen Share" dialog (GNOME's, as Adwaita paints it on GNOME 43 and 48), which
// the ScreenCast portal shows the first time a program asks to read the screen: found on the
// screen and answered as a user would, with the pointer and the keyboard.
class ScreenShareDialog {
public:
    ScreenShareDialog(const TestDesktop& desktop, Input& input);

    // Whether the dialog is up (looked for on the whole screen but around `mainWindow`, by
    // which the shell places it), with the screen it was looked for in when asked; and a wait
    // until it is.
    bool Up(const lupix::raster::Rect& mainWindow, lupix::raster::Bitmap* shown = nullptr);
    testing::AssertionResult Shown(const lupix::raster::Rect& mainWindow);

    // Answers the dialog that Up or Shown found with the keyboard and the pointer: the monitor
    // chosen and Share, or Cancel.
    enum class Answer { Share, Cancel };
    testing::AssertionResult Give(Answer answer);

private:
    const TestDesktop& desktop_;
    Input& input_;
    lupix::raster::Rect dialog_; // where Up found the dialog's body
};

} // namespace e2e
