#include "WaylandTest.h"

#include "ScreenCompare.h"
#include "Wait.h"
#include "XDisplay.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// `picture` with the areas `areas` taken from `other`.
gdi::Bitmap WithAreasFrom(const gdi::Bitmap& picture, const gdi::Bitmap& other, const std::vector<gdi::Rect>& areas)
{
    gdi::Bitmap result = picture.Clone();
    for (const gdi::Rect& area : areas) {
        const gdi::Rect r = Intersect(area, Intersect(result.Bounds(), other.Bounds()));
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(result.ScanLine(y) + std::size_t(r.left) * 4, other.ScanLine(y) + std::size_t(r.left) * 4,
                std::size_t(r.Width()) * 4);
    }
    return result;
}

// The CLIPBOARD selection's text as its owner converts it for us, or nothing when no owner
// answers within the timeout.
std::optional<std::string> ClipboardText(Display* display, std::chrono::milliseconds timeout)
{
    const Atom clipboard = AtomNamed(display, "CLIPBOARD");
    if (XGetSelectionOwner(display, clipboard) == None)
        return std::nullopt;
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = AtomNamed(display, "LUPIX_TEST_CLIPBOARD");
    XConvertSelection(display, clipboard, AtomNamed(display, "UTF8_STRING"), property, requestor, CurrentTime);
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

gdi::Rect Grown(const gdi::Rect& r, int by, const gdi::Rect& bounds)
{
    return Intersect({ r.left - by, r.top - by, r.right + by, r.bottom + by }, bounds);
}

WaylandTest::WaylandTest(Portal portal)
    : portal_(portal)
{
}

void WaylandTest::SetUp()
{
    try {
        session = &SharedSession(portal_);
    } catch (const std::exception& e) {
        FAIL() << "the Wayland session (" << PortalName(portal_) << ") did not start: " << e.what();
    }
    display = session->Connection();
    input.emplace(session->InputEnvironment());
    menus_.emplace(display, *input, [this] { return DescribeLupix(); });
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

    // Painted (the cream background shows), placed by sway and no longer changing.
    gdi::Bitmap previous;
    gdi::Bitmap shot;
    const bool steady = WaitUntil(
        [&] {
            const std::optional<WindowInfo> client = DescribeWindow(display, found->window);
            if (!client)
                return false;
            mainWindow = *client;
            shot = session->CaptureWhole();
            const bool same = SamePicture(previous, shot);
            previous = shot.Clone();
            return same && MainWindowPainted(shot, Intersect(mainWindow.rectOnRoot, session->Output()));
        },
        kPatience, 150ms);
    ASSERT_TRUE(steady) << "the main window was mapped but the screen did not show it painted and steady with its "
                           "cream background RGB(255, 251, 240); last picture: "
                        << SavePicture(shot, "main-window") << "\n"
                        << DescribeLupix();
    idle = std::move(shot);
}

void WaylandTest::PressOnMainWindow() { input->PressAt(DragHandleOf(mainWindow.rectOnRoot), 1); }

void WaylandTest::ChooseFromMenu(MenuItem item)
{
    ASSERT_NO_FATAL_FAILURE(menus_->Choose(lupix->Pid(), mainWindow.rectOnRoot, item));
}

testing::AssertionResult WaylandTest::ScreenShows(
    const gdi::Bitmap& expected, const gdi::Rect& area, const std::string& what, const std::string& notes)
{
    try {
        return e2e::ScreenShows(session->Capturer(), expected, area, what, notes);
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << what << ": " << e.what();
    }
}

testing::AssertionResult WaylandTest::WholeScreenShows(
    const gdi::Bitmap& expected, const std::string& what, const std::string& notes)
{
    return ScreenShows(expected, session->Output(), what, notes);
}

testing::AssertionResult WaylandTest::ScreenShowsOutside(
    const gdi::Bitmap& expected, const std::vector<gdi::Rect>& excluded, const std::string& what)
{
    gdi::Bitmap shot;
    gdi::Bitmap wanted;
    Difference difference;
    const bool shown = WaitUntil([&] {
        shot = session->CaptureWhole();
        wanted = WithAreasFrom(expected, shot, excluded);
        difference = Compare(wanted, shot, session->Output());
        return difference.count == 0;
    });
    if (shown)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << DescribeDifference(what + " (outside the windows that may change)", wanted,
               shot, session->Output(), difference);
}

testing::AssertionResult WaylandTest::LensShown(const gdi::Bitmap& before, gdi::Point centre)
{
    const LensSettings settings;
    testing::AssertionResult shown = WholeScreenShows(ExpectedLensScreen(before, settings, centre),
        "the whole screen with the lens at (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ")");
    if (!shown)
        shown << RenderRecipe(before, settings, centre) << "\n" << DescribeLupix();
    return shown;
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

std::string WaylandTest::CopyMessageBoxText()
{
    std::string text;
    // The box may get the keyboard a moment after it shows: Ctrl+C again until it answers.
    WaitUntil(
        [&] {
            input->Keys({ "ctrl+c" });
            const std::optional<std::string> copied = ClipboardText(display, 1s);
            text = copied.value_or("");
            return copied.has_value();
        },
        kPatience, 200ms);
    return text;
}

bool WaylandTest::WindowShown(const std::string& name) { return !ViewableWindowsNamed(display, name).empty(); }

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
    text += "; the windows on Xwayland:\n" + DescribeViewableWindows(display);
    try {
        text += "sway's windows:\n" + session->Swaymsg({ "-t", "get_tree" });
    } catch (const std::exception& e) {
        text += e.what();
    }
    return text;
}

} // namespace e2e
