/*
 * Drives a bare X window over one display connection: the constructor creates it, lowers it and
 * syncs, and the press queries later drain its event queue by mask without waiting.
 */
#include "ProbeWindow.h"

#include <X11/Xlib.h>

namespace e2e {

ProbeWindow::ProbeWindow(Display* display, const lupix::raster::Rect& place)
    : display_(display)
{
    XSetWindowAttributes attributes {};
    // Keeps the window manager from framing, moving or restacking the window.
    attributes.override_redirect = True;
    attributes.background_pixmap = ParentRelative;
    attributes.event_mask = ButtonPressMask | KeyPressMask;
    window_ = XCreateWindow(display, DefaultRootWindow(display), place.left, place.top,
        static_cast<unsigned>(place.Width()), static_cast<unsigned>(place.Height()), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
    // At the bottom of the stack, below every window of the program.
    XMapWindow(display, window_);
    XLowerWindow(display, window_);
    XSync(display, False);
}

ProbeWindow::~ProbeWindow()
{
    XDestroyWindow(display_, window_);
    XSync(display_, False);
}

bool ProbeWindow::Arrived(long mask)
{
    XEvent event;
    bool arrived = false;
    // Takes out every matching event, so three clicks give one true and the next call false;
    // events of the other mask stay queued for their own query.
    while (XCheckWindowEvent(display_, window_, mask, &event))
        arrived = true;
    return arrived;
}

bool ProbeWindow::Pressed() { return Arrived(ButtonPressMask); }

bool ProbeWindow::KeyPressed() { return Arrived(KeyPressMask); }

void ProbeWindow::Focus()
{
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

} // namespace e2e
