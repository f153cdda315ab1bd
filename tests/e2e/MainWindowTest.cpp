#include "LupixTest.h"

#include <algorithm>

namespace e2e {
namespace {

using MainWindow = LupixTest;

TEST_F(MainWindow, OpensWhereDesignedWithItsSizeAndStaysOnTop)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    EXPECT_EQ(mainWindow.rectOnRoot.Width(), 159);
    EXPECT_EQ(mainWindow.rectOnRoot.Height(), 65);
    EXPECT_EQ((gdi::Point { mainFrame.left, mainFrame.top }), (gdi::Point { 58, 316 }))
        << "the main window's outer top-left corner is at (" << mainFrame.left << ", " << mainFrame.top << ")";
    const std::vector<std::uint32_t> states = Property32(display, mainWindow.window, "_NET_WM_STATE");
    const auto above = static_cast<std::uint32_t>(AtomNamed(display, "_NET_WM_STATE_ABOVE"));
    EXPECT_NE(std::find(states.begin(), states.end(), above), states.end())
        << "the main window should ask to stay on top (_NET_WM_STATE_ABOVE)";
}

} // namespace
} // namespace e2e
