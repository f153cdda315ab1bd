#include "X11Test.h"

#include <algorithm>

namespace e2e {
namespace {

using MainWindow = X11Test;

TEST_F(MainWindow, OpensWhereDesignedWithItsSizeAndStaysOnTop)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    EXPECT_EQ(mainWindow.rectOnRoot.Width(), 159);
    EXPECT_EQ(mainWindow.rectOnRoot.Height(), 65);
    EXPECT_EQ((lupix::raster::Point { mainFrame.left, mainFrame.top }), (lupix::raster::Point { 58, 316 }))
        << "the main window's outer top-left corner is at (" << mainFrame.left << ", " << mainFrame.top << ")";
    const std::vector<std::uint32_t> states = Property32(display, mainWindow.window, "_NET_WM_STATE");
    const auto above = static_cast<std::uint32_t>(AtomNamed(display, "_NET_WM_STATE_ABOVE"));
    EXPECT_NE(std::find(states.begin(), states.end(), above), states.end())
        << "the main window should ask to stay on top (_NET_WM_STATE_ABOVE)";
}

// The title bar offers the window menu, minimise and close, and no maximise or resize: the
// window manager learns it from the window's Motif hints and its fixed size, and says what it
// allows in _NET_WM_ALLOWED_ACTIONS. (Openbox's default theme still draws a maximise button,
// greyed and without effect.)
TEST_F(MainWindow, TitleBarOffersMinimiseAndCloseButNoMaximise)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const std::vector<std::uint32_t> actions = Property32(display, mainWindow.window, "_NET_WM_ALLOWED_ACTIONS");
    auto allows = [&](const char* action) {
        const auto atom = static_cast<std::uint32_t>(AtomNamed(display, action));
        return std::find(actions.begin(), actions.end(), atom) != actions.end();
    };
    for (const char* action : { "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE" })
        EXPECT_TRUE(allows(action)) << action << " should be allowed";
    for (const char* action :
        { "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE" })
        EXPECT_FALSE(allows(action)) << action << " should not be allowed";

    // flags, functions, decorations: Motif's bits for the menu, minimise and maximise.
    constexpr std::uint32_t kDecorationsGiven = 2, kMenu = 16, kMinimise = 32, kMaximise = 64;
    const std::vector<std::uint32_t> motif = Property32(display, mainWindow.window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "the main window should carry _MOTIF_WM_HINTS";
    ASSERT_TRUE(motif[0] & kDecorationsGiven);
    EXPECT_EQ(motif[2] & (kMenu | kMinimise | kMaximise), kMenu | kMinimise)
        << "decorations 0x" << std::hex << motif[2];
}

} // namespace
} // namespace e2e
