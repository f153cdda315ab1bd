// The session itself and Lupix's start in it: if these fail, every other failure here means
// nothing.
#include "ScreenCompare.h"
#include "Wait.h"
#include "WaylandTest.h"

#include <X11/Xlib.h>

namespace e2e {
namespace {

using SessionItself = WaylandTest;

TEST_F(SessionItself, XwaylandCoversTheOutputAndItsWindowsAndPointerMeetGrimAndXdotool)
{
    EXPECT_EQ(ScreenRect(display), session->Output()) << "Xwayland's root should be the output";

    // An override-redirect window of the test's own: sway shows it where X puts it, grim sees
    // it, and the pointer that xdotool moves on the Xvfb reaches it at the same coordinates.
    const lupix::raster::Rect area { 100, 80, 400, 280 };
    const Window window = XCreateSimpleWindow(
        display, DefaultRootWindow(display), area.left, area.top, area.Width(), area.Height(), 0, 0, 0);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    lupix::raster::Bitmap expected = session->Background().Clone();
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            for (int c = 0; c < 3; ++c)
                expected.ScanLine(y)[4 * x + c] = 0;
    EXPECT_TRUE(WholeScreenShows(expected, "the background with a black window of the test"));

    for (const lupix::raster::Point point :
        { lupix::raster::Point { 150, 100 }, { 399, 279 }, { 100, 80 }, { 257, 131 } }) {
        input->MoveTo(point);
        lupix::raster::Point seen;
        EXPECT_TRUE(WaitUntil([&] { return (seen = PointerPosition(display)) == point; }))
            << "sent the pointer to (" << point.x << ", " << point.y << ") on the Xvfb, Xwayland has it at (" << seen.x
            << ", " << seen.y << ")";
    }

    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(WholeScreenShows(session->Background(), "the background after the window went"));
}

TEST_F(SessionItself, LupixShowsItsMainWindowFloatingWhereSwayPutsIt)
{
    // StartLupix asks sway whether it floats the main window, which no rule of the rig's
    // configuration names, and moves it.
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Rect& client = mainWindow.rectOnRoot;
    EXPECT_LT(client.Width(), session->Output().Width() / 2) << DescribeLupix();
    EXPECT_TRUE(Intersect(client, session->Output()) == client)
        << "the main window should lie on the output; " << DescribeLupix();
    // Inside the frame that sway put at the place asked for, below its title bar.
    EXPECT_TRUE(client.left >= kMainWindowPlace.x && client.left <= kMainWindowPlace.x + 8
        && client.top > kMainWindowPlace.y && client.top <= kMainWindowPlace.y + 40)
        << "the main window's frame should stand at (" << kMainWindowPlace.x << ", " << kMainWindowPlace.y << "); "
        << DescribeLupix();
}

} // namespace
} // namespace e2e

namespace e2e {
namespace {

// The keyboard of the Xvfb reaches the X window that sway focuses, and a message box's text
// can be selected and read: what the tests of the portal's failures read.
TEST_F(SessionItself, KeysReachLupixAndItsMessageBoxTextCanBeRead)
{
    // Without its help page beside it, F1 gets a box that says how to use the magnifier.
    ASSERT_NO_FATAL_FAILURE(StartLupix({ Installation::Alone, {} }));
    input->Keys({ "F1" });
    ASSERT_TRUE(WaitForWindowsTitledLupix(2))
        << "F1 on the main window, which sway focuses, should open a box; " << DescribeLupix();
    const std::string text = MessageBoxText();
    EXPECT_EQ(text.rfind("Sorry, no help file available.", 0), 0U) << "the box's text reads:\n" << text;
    input->Keys({ "Return" });
    EXPECT_TRUE(WaitForWindowsTitledLupix(1)) << "Return should close the box";
}

} // namespace
} // namespace e2e
