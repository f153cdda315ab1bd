// During a drag the pointer is hidden and the main window almost transparent; both come back
// with the release.
#include "Wait.h"
#include "X11Test.h"

namespace e2e {
namespace {

using DragLooks = X11Test;

TEST_F(DragLooks, PointerHiddenAndMainWindowFaintOnlyWhileDragging)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    // Must come before the press: the lens check and the final screen check both compare with this
    // picture.
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    input->MoveTo(DragHandle());
    // The resting look is checked first, so that the changes found below can be put down to the
    // press.
    EXPECT_FALSE(PointerHidden()) << "the pointer should show over the main window before a drag";
    EXPECT_TRUE(MainWindowOpaque()) << DescribeMainWindowOpacity();

    input->Press(1);
    input->MoveTo({ 700, 500 });
    EXPECT_TRUE(WaitUntil([&] { return PointerHidden(); })) << "the pointer should be hidden during a drag";
    EXPECT_TRUE(WaitUntil([&] { return MainWindowFaint(); }))
        << "the main window should be at opacity 10/255 during a drag: " << DescribeMainWindowOpacity();
    std::vector<WindowInfo> lens;
    // The poll fills `lens` for the check that follows. As EXPECT lets the test go on after a
    // timeout, the list may still be empty there, and front() on an empty vector is undefined.
    EXPECT_TRUE(WaitUntil([&] { return !(lens = ViewableWindowsNamed(display, "Lupix lens")).empty(); }))
        << "a window named \"Lupix lens\" should show the lens during a drag";
    if (!lens.empty()) {
        EXPECT_TRUE(lens.front().overrideRedirect) << "the lens window should bypass the window manager";
    }
    input->MoveTo({ 300, 800 }); // still so after moves
    EXPECT_TRUE(LensShown(before, { 300, 800 }));
    // No wait here, unlike after the press: the pointer and the window must still have their drag
    // look once the lens has been checked at the new place.
    EXPECT_TRUE(PointerHidden());
    EXPECT_TRUE(MainWindowFaint()) << DescribeMainWindowOpacity();

    input->Release(1);
    // The release takes effect in another process, so each look is polled for rather than read
    // once.
    EXPECT_TRUE(WaitUntil([&] { return !PointerHidden(); })) << "the pointer should show again after the release";
    EXPECT_TRUE(WaitUntil([&] { return MainWindowOpaque(); }))
        << "the main window should be opaque again after the release: " << DescribeMainWindowOpacity();
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));
    EXPECT_TRUE(WaitUntil([&] { return ViewableWindowsNamed(display, "Lupix lens").empty(); }))
        << "the lens window should go with the release";
}

} // namespace
} // namespace e2e
