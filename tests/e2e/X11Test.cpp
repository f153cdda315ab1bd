/*
 * Turns the X side of a desktop test into checks: the constructors pick an X session, SetUp
 * exposes it as session, and the opacity checks read one property from the main window and its
 * frame. The reads describe one moment, so a caller that expects a change has to poll.
 */
#include "X11Test.h"

#include <cstdio>

namespace e2e {

X11Test::X11Test()
    : DesktopTest(X11DesktopOfThisRun())
{
}

X11Test::X11Test(XSession& own)
    : DesktopTest(own.Composited() ? Desktop::X11Composited : Desktop::X11, own)
{
}

void X11Test::SetUp()
{
    DesktopTest::SetUp();
    // The pointer cast leaves session null if desktop is not an XSession.
    session = dynamic_cast<XSession*>(desktop);
}

void X11Test::PressF1OnMainWindow()
{
    input->MoveTo(DragHandle());
    input->Click(1);
    input->Keys({ "F1" });
}

std::optional<WindowInfo> AboutWindow(Display* display)
{
    const std::vector<WindowInfo> windows = ViewableWindowsNamed(display, " Lupix ", OverrideRedirect::Exclude);
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

bool AboutWindowExists(Display* display)
{
    for (WindowId window : AllWindows(display))
        if (WindowName(display, window) == " Lupix ")
            return true;
    return false;
}

bool X11Test::MainWindowFaint() const
{
    for (WindowId window : { mainWindow.window, mainWindow.topLevel })
        if (FirstProperty32(display, window, "_NET_WM_WINDOW_OPACITY") == kDragOpacity)
            return true;
    return false;
}

bool X11Test::MainWindowOpaque() const
{
    // An absent property counts as opaque. This is not the opposite of MainWindowFaint: 0x80808080
    // on both windows makes both checks false.
    for (WindowId window : { mainWindow.window, mainWindow.topLevel })
        if (FirstProperty32(display, window, "_NET_WM_WINDOW_OPACITY").value_or(0xFFFFFFFF) != 0xFFFFFFFF)
            return false;
    return true;
}

std::string X11Test::DescribeMainWindowOpacity() const
{
    auto text = [&](WindowId window) {
        const std::optional<std::uint32_t> value = FirstProperty32(display, window, "_NET_WM_WINDOW_OPACITY");
        if (!value)
            return std::string("absent");
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", *value);
        return std::string(hex);
    };
    return "_NET_WM_WINDOW_OPACITY is " + text(mainWindow.window) + " on the main window and "
        + text(mainWindow.topLevel) + " on its frame";
}

} // namespace e2e
