/*
 * Gets a message box's text out of a sway session by acting as a user would. The box is moved
 * through swaymsg, pictured until it is steady, and searched for a dark pixel to click; after
 * Ctrl+A the text comes back over X11 as the PRIMARY selection. SetUp has to run first, because
 * the helpers use its session pointer without a check.
 */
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
    // The owner puts its answer in a property of this window. It is never mapped, so nothing of it
    // shows in the session.
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = AtomNamed(display, "LUPIX_TEST_SELECTION");
    XConvertSelection(display, selection, AtomNamed(display, "UTF8_STRING"), property, requestor, CurrentTime);
    XFlush(display);
    std::optional<std::string> text;
    XEvent event;
    // XCheckTypedWindowEvent does not block, so an owner that never answers costs no more than the
    // timeout.
    const bool answered = WaitUntil(
        [&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event) == True; }, timeout, 10ms);
    // A notify whose property is None means that the owner refused the conversion.
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so up to 4 MiB are read. Format 8 makes count a number
        // of bytes.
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
    : WaylandTest(WaylandSession::Options { .portal = portal, .monitors = monitors, .scales = {} })
{
}

WaylandTest::WaylandTest(WaylandSession::Options options)
    : DesktopTest(Desktop::Sway)
    , options_(std::move(options))
{
}

TestDesktop& WaylandTest::StartDesktop() { return SharedSession(options_); }

void WaylandTest::SetUp()
{
    DesktopTest::SetUp();
    // The base class's SetUp has to come first: desktop is read here.
    session = dynamic_cast<WaylandSession*>(desktop);
}

std::optional<WindowInfo> WaylandTest::PlaceMessageBox()
{
    const std::optional<WindowInfo> box = MessageBox();
    if (!box)
        return std::nullopt;
    // The id criterion picks the box by its X11 window, so no other window is moved.
    session->Swaymsg({ "[id=" + std::to_string(box->window) + "] move position " + std::to_string(kMessageBoxPlace.x)
        + " " + std::to_string(kMessageBoxPlace.y) });
    std::optional<WindowInfo> placed;
    // Polls until the left edge differs from the old one, so that callers click where the box is
    // now. The wait's outcome is not checked: the last description is returned, or nothing if the
    // window has gone.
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
    // Two equal pictures 100 ms apart count as steady. If that never happens, the search goes on
    // with the last one.
    WaitUntil(
        [&] {
            previous = std::move(picture);
            picture = session->Capture(area);
            return SamePicture(previous, picture);
        },
        kPatience, 100ms);
    // Dark and nearly grey: (90, 80, 70) passes with differences of 10, while a dark blue (0, 0,
    // 90) fails.
    auto dark = [&](int x, int y) {
        const lupix::raster::ColorRef c = picture.PixelColor(x, y);
        return c.red < 100 && std::abs(c.red - c.green) < 24 && std::abs(c.green - c.blue) < 24;
    };
    // The text's first glyph is the topmost dark grey pixel, unless the icon beside the text
    // has one higher up: then the next try leaves the icon's columns out.
    int fromColumn = 0;
    std::string tried;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Goes row by row and stops at the first hit, which gives the topmost dark pixel and the
        // leftmost in its row.
        std::optional<lupix::raster::Point> first;
        for (int y = 0; y < picture.Height() && !first; ++y)
            for (int x = fromColumn; x < picture.Width() && !first; ++x)
                if (dark(x, y))
                    first = lupix::raster::Point { x, y };
        if (!first)
            break;
        // From picture to layout, then a little into the glyph: with the area at (500, 100), a
        // pixel at (60, 40) gives a click at (561, 143).
        const lupix::raster::Point at { area.left + first->x + 1, area.top + first->y + 3 };
        tried += " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        // A click gives the label the keyboard, and Ctrl+A selects all of its text.
        XSetSelectionOwner(display, XA_PRIMARY, None, CurrentTime);
        // PRIMARY is emptied before the click; otherwise a selection made earlier could be read as
        // the box's text.
        XSync(display, False);
        if (!PointerOnWindowAt(at, box->rectOnRoot))
            return "(the pointer did not reach" + tried + ")";
        input->Click(1);
        input->Keys({ "ctrl+a" });
        std::optional<std::string> selected;
        WaitUntil([&] { return (selected = SelectedText(display, 1s)).has_value(); }, 2s, 100ms);
        if (selected)
            return *selected;
        // A first hit at column 20 moves the next search to column 68.
        fromColumn = first->x + 48;
    }
    return "(no text was selected by clicks at" + tried + " and Ctrl+A; the box: " + SavePicture(picture, "message-box")
        + ")";
}

} // namespace e2e
