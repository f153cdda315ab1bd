/*
 * Gives the program its access to the screen, pointer and windows, in coordinates that start at
 * the primary display's corner. GetScreenDC stores that display in primary_, and the pointer and
 * perma window calls convert with it, so it has to run before them.
 */
#include "X11Desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace lupix::app {

namespace {

// The main window's opacity during a drag: 10 of 255.
constexpr double kDragOpacity = 10.0 / 255.0;

} // namespace

X11Desktop::X11Desktop(desktop::XDisplay* display, MainWindow& main, desktop::PermaWindow& perma)
    : main_(main)
    , perma_(perma)
    , screen_(display)
{
}

gdi::Rect X11Desktop::PrimaryDisplay()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    // Qt's high-DPI scaling is off, so its pixels are the device's.
    const QRect geometry = screen->geometry();
    // Right and bottom are exclusive: a display 1920 wide at 0 ends at 1920, where QRect::right()
    // would give 1919.
    return { geometry.left(), geometry.top(), geometry.left() + geometry.width(), geometry.top() + geometry.height() };
}

gdi::Surface& X11Desktop::GetScreenDC()
{
    primary_ = PrimaryDisplay();
    return screen_.Acquire(primary_);
}

void X11Desktop::ReleaseScreenDC() { screen_.Release(); }

void X11Desktop::Present() { screen_.Present(); }

gdi::Bitmap X11Desktop::CapturePrimaryDisplay()
{
    // A surface acquired here stays held until ReleaseScreenDC.
    if (!screen_.Held())
        GetScreenDC();
    if (perma_.isVisible())
        perma_.hide();
    return screen_.Capture();
}

gdi::Point X11Desktop::GetCursorPos()
{
    const QPoint position = QCursor::pos();
    // With the display's left edge at 1920, a pointer at 2000 becomes 80.
    return { position.x() - primary_.left, position.y() - primary_.top };
}

void X11Desktop::SetCapture() { main_.grabMouse(); }

void X11Desktop::ReleaseCapture() { main_.releaseMouse(); }

void X11Desktop::SetAlphaBlend(bool on) { main_.setWindowOpacity(on ? kDragOpacity : 1.0); }

void X11Desktop::SetCursorHidden(bool hidden) { main_.SetCursorHidden(hidden); }

void X11Desktop::ShowPermaWindow(const gdi::Rect& place, const gdi::Bitmap& picture)
{
    // The reverse conversion, from the display's coordinates back to the root window's.
    const gdi::Rect onRoot { place.left + primary_.left, place.top + primary_.top, place.right + primary_.left,
        place.bottom + primary_.top };
    perma_.ShowPicture(onRoot, picture);
}

void X11Desktop::HidePermaWindow() { perma_.hide(); }

bool X11Desktop::PermaWindowVisible() const { return perma_.isVisible(); }

} // namespace lupix::app
