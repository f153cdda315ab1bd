#include "WaylandTest.h"

#include "ScreenChecks.h"
#include "ScreenCompare.h"
#include "Wait.h"
#include "XDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// The text of the PRIMARY selection (what is selected on the screen) as its owner converts it
// for us, or nothing when no owner answers within the timeout.
std::optional<std::string> SelectedText(Display* display, std::chrono::milliseconds timeout)
{
    const Atom selection = XA_PRIMARY;
    if (XGetSelectionOwner(display, selection) == None)
        return std::nullopt;
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = AtomNamed(display, "LUPIX_TEST_SELECTION");
    XConvertSelection(display, selection, AtomNamed(display, "UTF8_STRING"), property, requestor, CurrentTime);
    XFlush(display);
    std::optional<std::string> text;
    XEvent event;
    const bool answered = WaitUntil(
        [&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event) == True; }, timeout, 10ms);
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                &remaining, &data)
                == Success
            && data != nullptr && format == 8)
            text = std::string(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
    }
    XDestroyWindow(display, requestor);
    XSync(display, False);
    return text;
}

} // namespace

WaylandTest::WaylandTest(Portal portal, int monitors)
    : portal_(portal)
    , monitors_(monitors)
{
}

void WaylandTest::SetUp()
{
    try {
        session = &SharedSession(portal_, monitors_);
    } catch (const std::exception& e) {
        FAIL() << "the Wayland session (" << PortalName(portal_) << ") did not start: " << e.what();
    }
    display = session->Connection();
    input.emplace(session->InputEnvironment());
    menus_.emplace(
        display, *input, [this] { return DescribeLupix(); },
        [this](lupix::raster::Point at) {
            PressOnWindow(at, 3);
            input->Release(3);
        });
    input->MoveTo(kRestingPointer);
    ASSERT_TRUE(WholeScreenShows(session->Background(), "the bare background before the test"));
}

void WaylandTest::TearDown()
{
    if (!input)
        return;
    input->ReleaseHeldButtons();
    if (!lupix)
        return;
    const std::string ended = lupix->TerminateAsExpected();
    EXPECT_TRUE(ended.empty()) << ended;
    EXPECT_TRUE(WholeScreenShows(session->Background(), "the background after Lupix ended"));
    if (HasFailure())
        std::cout << "--- Lupix's output ---\n" << lupix->Output() << "--- end of Lupix's output ---\n";
    lupix.reset();
}

void WaylandTest::StartLupix(const LupixOptions& options)
{
    lupix.emplace(*session, options);
    const std::optional<WindowInfo> found = WaitForMainWindowMapped(display, *lupix);
    ASSERT_TRUE(found) << "the main window (a window named \"Lupix\") was not mapped on Xwayland "
                       << session->XwaylandDisplayName() << "; " << DescribeLupix();
    mainWindow = *found;
    // The rig's sway configuration has no rule for Lupix: the program's own hints float it.
    ASSERT_TRUE(WaitUntil([&] { return MainWindowFloats(); }))
        << "sway should float the main window; " << DescribeLupix();
    const lupix::raster::Point placedAt { found->rectOnRoot.left, found->rectOnRoot.top };
    session->Swaymsg({ "[title=\"^Lupix$\"] move position " + std::to_string(kMainWindowPlace.x) + " "
        + std::to_string(kMainWindowPlace.y) });
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<WindowInfo> moved = DescribeWindow(display, found->window);
        return moved && (moved->rectOnRoot.left != placedAt.x || moved->rectOnRoot.top != placedAt.y);
    })) << "the main window did not move to the place asked for; "
        << DescribeLupix();

    // Painted (the cream background shows), placed by sway and no longer changing.
    SettledScreen shown
        = WaitForPaintedMainWindow(display, found->window, session->Capturer(), session->Output(), mainWindow);
    ASSERT_TRUE(shown.settled)
        << "the main window was mapped but the screen did not show it painted and steady with its "
           "cream background RGB(255, 251, 240); last picture: "
        << SavePicture(shown.picture, "main-window") << "\n"
        << DescribeLupix();
    idle = std::move(shown.picture);
}

void WaylandTest::PressOnMainWindow()
{
    ASSERT_NO_FATAL_FAILURE(PressOnWindow(DragHandleOf(mainWindow.rectOnRoot), 1));
}

bool WaylandTest::PointerOnWindowAt(lupix::raster::Point at, const lupix::raster::Rect& window)
{
    // The last motion comes from halfway to the window's middle.
    input->MoveTo({ (at.x + (window.left + window.right) / 2) / 2, (at.y + (window.top + window.bottom) / 2) / 2 });
    input->MoveTo(at);
    // A window that sway centred stands at half pixels, and Xwayland cuts the pointer's
    // position within it to the pixel to the left and above.
    return WaitUntil([&] {
        const lupix::raster::Point seen = PointerPosition(display);
        return std::abs(seen.x - at.x) <= 1 && std::abs(seen.y - at.y) <= 1;
    });
}

void WaylandTest::PressOnWindow(lupix::raster::Point at, int button)
{
    ASSERT_TRUE(PointerOnWindowAt(at, mainWindow.rectOnRoot))
        << "sent the pointer to (" << at.x << ", " << at.y << "), Xwayland has it elsewhere; " << DescribeLupix();
    input->Press(button);
}

void WaylandTest::ChooseFromMenu(MenuItem item)
{
    ASSERT_NO_FATAL_FAILURE(menus_->Choose(lupix->Pid(), mainWindow.rectOnRoot, item));
}

testing::AssertionResult WaylandTest::ScreenShows(const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, const std::string& what, const std::string& notes)
{
    try {
        return e2e::ScreenShows(session->Capturer(), expected, area, what, notes);
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << what << ": " << e.what();
    }
}

testing::AssertionResult WaylandTest::WholeScreenShows(
    const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes)
{
    return ScreenShows(expected, session->Output(), what, notes);
}

testing::AssertionResult WaylandTest::ScreenShowsOutside(
    const lupix::raster::Bitmap& expected, const std::vector<lupix::raster::Rect>& excluded, const std::string& what)
{
    return e2e::ScreenShowsOutside(session->Capturer(), session->Output(), expected, excluded, what);
}

testing::AssertionResult WaylandTest::LensShown(
    const lupix::raster::Bitmap& before, lupix::raster::Point centre, const LensSettings& settings)
{
    return e2e::LensShown(session->Capturer(), before, centre, settings, [this] { return DescribeLupix(); });
}

bool WaylandTest::WaitForWindowsTitledLupix(std::size_t count)
{
    return WaitUntil([&] { return ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude).size() == count; });
}

std::optional<WindowInfo> WaylandTest::MessageBox()
{
    for (const WindowInfo& window : ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude))
        if (window.window != mainWindow.window)
            return window;
    return std::nullopt;
}

std::optional<WindowInfo> WaylandTest::PlaceMessageBox()
{
    const std::optional<WindowInfo> box = MessageBox();
    if (!box)
        return std::nullopt;
    session->Swaymsg({ "[id=" + std::to_string(box->window) + "] move position " + std::to_string(kMessageBoxPlace.x)
        + " " + std::to_string(kMessageBoxPlace.y) });
    std::optional<WindowInfo> placed;
    WaitUntil([&] {
        placed = DescribeWindow(display, box->window);
        return placed && placed->rectOnRoot.left != box->rectOnRoot.left;
    });
    return placed;
}

std::string WaylandTest::MessageBoxText()
{
    const std::optional<WindowInfo> box = PlaceMessageBox();
    if (!box)
        return "(no message box is up)";
    // The box once it is painted and steady.
    const lupix::raster::Rect area = Intersect(box->rectOnRoot, session->Output());
    lupix::raster::Bitmap picture;
    lupix::raster::Bitmap previous;
    WaitUntil(
        [&] {
            previous = std::move(picture);
            picture = session->Capture(area);
            return SamePicture(previous, picture);
        },
        kPatience, 100ms);
    auto dark = [&](int x, int y) {
        const lupix::raster::ColorRef c = picture.PixelColor(x, y);
        return c.red < 100 && std::abs(c.red - c.green) < 24 && std::abs(c.green - c.blue) < 24;
    };
    // The text's first glyph is the topmost dark grey pixel, unless the icon beside the text
    // has one higher up: then the next try leaves the icon's columns out.
    int fromColumn = 0;
    std::string tried;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<lupix::raster::Point> first;
        for (int y = 0; y < picture.Height() && !first; ++y)
            for (int x = fromColumn; x < picture.Width() && !first; ++x)
                if (dark(x, y))
                    first = lupix::raster::Point { x, y };
        if (!first)
            break;
        const lupix::raster::Point at { area.left + first->x + 1, area.top + first->y + 3 };
        tried += " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        // A click gives the label the keyboard, and Ctrl+A selects all of its text.
        XSetSelectionOwner(display, XA_PRIMARY, None, CurrentTime);
        XSync(display, False);
        if (!PointerOnWindowAt(at, box->rectOnRoot))
            return "(the pointer did not reach" + tried + ")";
        input->Click(1);
        input->Keys({ "ctrl+a" });
        std::optional<std::string> selected;
        WaitUntil([&] { return (selected = SelectedText(display, 1s)).has_value(); }, 2s, 100ms);
        if (selected)
            return *selected;
        fromColumn = first->x + 48;
    }
    return "(no text was selected by clicks at" + tried + " and Ctrl+A; the box: " + SavePicture(picture, "message-box")
        + ")";
}

bool WaylandTest::WindowShown(const std::string& name)
{
    // A window parked beside the output (as the lens window waits between drags) is not shown.
    const std::vector<WindowInfo> windows = ViewableWindowsNamed(display, name);
    return std::any_of(windows.begin(), windows.end(), [&](const WindowInfo& window) {
        return !lupix::raster::Intersect(window.rectOnRoot, session->Output()).IsEmpty();
    });
}

bool WaylandTest::PointerHidden() const { return PointerInvisible(display); }

bool WaylandTest::MainWindowFloats() const
{
    try {
        // A command with criteria that match no window fails.
        session->Swaymsg({ "[title=\"^Lupix$\" floating] nop" });
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string WaylandTest::DescribeLupix()
{
    if (!lupix)
        return "Lupix is not running";
    std::string text = lupix->Running() ? "Lupix is running" : "Lupix has ended: it " + lupix->DescribeEnd();
    if (mainWindow.window != 0)
        text += MainWindowFloats() ? "; sway floats its main window" : "; sway does not float its main window";
    return text + "; the windows on Xwayland:\n" + DescribeViewableWindows(display);
}

} // namespace e2e
