#pragma once

#include "DesktopTest.h"
#include "XSession.h"

#include <cstdint>
#include <optional>
#include <string>

namespace e2e {

// The one kind of X desktop of this run (see Main.cpp): with xcompmgr when LUPIX_E2E_COMPOSITOR
// is 1.
Desktop X11DesktopOfThisRun();
// The X desktop shared by every test of this run.
XSession& Session();

// A test of what only an X desktop shows (the window manager's frames and properties, the
// server's resources, monitors and screen size): Lupix on the shared desktop, or on one of the
// test's own.
class X11Test : public DesktopTest {
protected:
    X11Test();
    explicit X11Test(XSession& own);
    void SetUp() override;

    // A click gives the main window the keyboard (and is a drag that leaves no trace); then F1.
    void PressF1OnMainWindow();
    // The main window's _NET_WM_WINDOW_OPACITY on its own window and on its frame (Qt sets
    // the first, the window manager copies it to the second, compositors read that one).
    // Faint: either holds the drag's 10 of 255. Opaque: neither holds anything but 0xFFFFFFFF.
    bool MainWindowFaint() const;
    bool MainWindowOpaque() const;
    std::string DescribeMainWindowOpacity() const;

    XSession* session = nullptr;
};

// The viewable about window (titled " Lupix "), and whether one exists at all, viewable or not.
std::optional<WindowInfo> AboutWindow(Display* display);
bool AboutWindowExists(Display* display);

// The drag's opacity of the main window, as _NET_WM_WINDOW_OPACITY holds it.
inline constexpr std::uint32_t kDragOpacity = 0x0A0A0A0A;

} // namespace e2e
