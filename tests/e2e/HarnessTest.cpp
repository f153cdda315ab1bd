// The test desktop itself: if these fail, every other failure here means nothing.
#include "ScreenCompare.h"
#include "Wait.h"
#include "X11Test.h"

#include <X11/Xlib.h>
#include <vector>

namespace e2e {
namespace {

// A window of the test's own, destroyed on every path out of the test, so that the next tests
// see the bare desktop.
struct DestroyedAtEnd {
    Display* display;
    Window window;
    ~DestroyedAtEnd()
    {
        XDestroyWindow(display, window);
        XSync(display, False);
    }
};

TEST(Harness, DesktopRunsWithWindowManagerAndShowsTheRootPictureExactly)
{
    Display* display = Session().Connection();
    EXPECT_EQ(ScreenRect(display), (lupix::raster::Rect { 0, 0, 1920, 1080 }));
    EXPECT_TRUE(FirstProperty32(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK").value_or(0) != 0)
        << "openbox is not managing the desktop";
    const bool compositorOwnsScreen = XGetSelectionOwner(display, AtomNamed(display, "_NET_WM_CM_S0")) != None;
    EXPECT_EQ(compositorOwnsScreen, Session().Composited());
    EXPECT_TRUE(WholeScreenShows(display, Session().RootPicture(), "the root picture"));
}

TEST(Harness, PointerGoesWhereItIsSent)
{
    Display* display = Session().Connection();
    Input input(Session().ClientEnvironment());
    const lupix::raster::Point points[]
        = { { 700, 500 }, { 0, 0 }, { 1919, 0 }, { 0, 1079 }, { 1919, 1079 }, { 137, 331 } };
    for (const lupix::raster::Point& point : points) {
        input.MoveTo(point);
        lupix::raster::Point seen;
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
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    lupix::raster::Bitmap expected = Session().RootPicture().Clone();
    for (int y = 200; y < 230; ++y)
        for (int x = 300; x < 340; ++x)
            for (int c = 0; c < 3; ++c)
                expected.ScanLine(y)[4 * x + c] = 0;
    EXPECT_TRUE(WholeScreenShows(display, expected, "the desktop with a black window"));
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(WholeScreenShows(display, Session().RootPicture(), "the desktop after the window went"));
}

TEST(Harness, AFrameNamedLikeTheWindowItHoldsIsNotTakenForIt)
{
    // As mutter's frames client draws them: a frame window without WM_STATE that carries the
    // name of the window inside it, which the window manager manages and so marks with
    // WM_STATE. Here both lie in a window of the test's own that openbox manages.
    Display* display = Session().Connection();
    const Window root = DefaultRootWindow(display);
    const Window holder = XCreateSimpleWindow(display, root, 400, 300, 200, 150, 0, 0, 0);
    const DestroyedAtEnd holderGoes { display, holder };
    const Window frame = XCreateSimpleWindow(display, holder, 5, 5, 190, 140, 0, 0, 0);
    const Window client = XCreateSimpleWindow(display, frame, 10, 30, 160, 60, 0, 0, 0);
    const char* const name = "Harness framed window";
    for (const Window window : { frame, client })
        XStoreName(display, window, name);
    const long normalState[2] = { 1, None };
    const Atom wmState = AtomNamed(display, "WM_STATE");
    XChangeProperty(
        display, client, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(normalState), 2);
    XMapSubwindows(display, frame);
    XMapSubwindows(display, holder);
    XMapRaised(display, holder);
    XSync(display, False);

    std::vector<WindowInfo> found;
    EXPECT_TRUE(WaitUntil([&] { return !(found = ViewableWindowsNamed(display, name)).empty(); }))
        << "the window inside the frame was not found; the windows:\n"
        << DescribeViewableWindows(display);
    ASSERT_EQ(found.size(), 1u) << "the frame was taken for a window of its own";
    EXPECT_EQ(found.front().window, client);
    EXPECT_EQ(found.front().rectOnRoot.Width(), 160);
    EXPECT_EQ(found.front().rectOnRoot.Height(), 60);
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child);
    EXPECT_EQ(found.front().rectOnRoot.left, x);
    EXPECT_EQ(found.front().rectOnRoot.top, y);
}

} // namespace
} // namespace e2e
