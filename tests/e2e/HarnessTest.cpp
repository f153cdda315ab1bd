// The test desktop itself: if these fail, every other failure here means nothing.
#include "LupixTest.h"
#include "ScreenCompare.h"
#include "Wait.h"

#include <X11/Xlib.h>

namespace e2e {
namespace {

// Checks the display that the other tests run on, from the bare desktop to the pointer to a
// window, talking to X directly through the session's connection and starting no Lupix. The
// session's root picture is the reference for the screen: the first test compares with it
// directly, the last with a copy that has a window painted in.
TEST(Harness, DesktopRunsWithWindowManagerAndShowsTheRootPictureExactly)
{
    Display* display = Session().Connection();
    EXPECT_EQ(ScreenRect(display), (gdi::Rect { 0, 0, 1920, 1080 }));
    EXPECT_TRUE(FirstProperty32(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK").value_or(0) != 0)
        << "openbox is not managing the desktop";
    // The compositing manager of screen 0 owns this selection, so no owner means no compositor.
    // The test fails when one is missing and also when one runs that the session did not ask for.
    const bool compositorOwnsScreen = XGetSelectionOwner(display, AtomNamed(display, "_NET_WM_CM_S0")) != None;
    EXPECT_EQ(compositorOwnsScreen, Session().Composited());
    EXPECT_TRUE(WholeScreenShows(display, Session().RootPicture(), "the root picture"));
}

TEST(Harness, PointerGoesWhereItIsSent)
{
    Display* display = Session().Connection();
    Input input(Session().ClientEnvironment());
    const gdi::Point points[] = { { 700, 500 }, { 0, 0 }, { 1919, 0 }, { 0, 1079 }, { 1919, 1079 }, { 137, 331 } };
    for (const gdi::Point& point : points) {
        input.MoveTo(point);
        gdi::Point seen;
        // The position is read again until it matches, and `seen` keeps the last reading for the
        // message.
        EXPECT_TRUE(WaitUntil([&] { return (seen = PointerPosition(display)) == point; }))
            << "sent the pointer to (" << point.x << ", " << point.y << "), it is at (" << seen.x << ", " << seen.y
            << ")";
    }
}

TEST(Harness, AWindowOfTheTestShowsInScreenshotsAndGoesAgain)
{
    // A plain black window: what a screenshot sees of a window, with and without the compositor.
    Display* display = Session().Connection();
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 300, 200, 40, 30, 0, 0, 0);
    XSetWindowAttributes attributes;
    // Set before the window is mapped, so that the window manager neither frames nor moves it and
    // it stays exactly at 300,200.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    gdi::Bitmap expected = Session().RootPicture().Clone();
    // The 40 by 30 window covers x 300 to 339 and y 200 to 229. Pixels take four bytes, of which
    // only the three colour bytes are cleared.
    for (int y = 200; y < 230; ++y)
        for (int x = 300; x < 340; ++x)
            for (int c = 0; c < 3; ++c)
                expected.ScanLine(y)[4 * x + c] = 0;
    EXPECT_TRUE(WholeScreenShows(display, expected, "the desktop with a black window"));
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(WholeScreenShows(display, Session().RootPicture(), "the desktop after the window went"));
}

} // namespace
} // namespace e2e
