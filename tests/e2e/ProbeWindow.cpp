#include "ProbeWindow.h"

#include <X11/Xlib.h>

namespace e2e {

ProbeWindow::ProbeWindow(Display* display, const gdi::Rect& place)
    : display_(display)
{
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.background_pixmap = ParentRelative;
    attributes.event_mask = ButtonPressMask;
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

bool ProbeWindow::Pressed()
{
    XEvent event;
    bool pressed = false;
    while (XCheckWindowEvent(display_, window_, ButtonPressMask, &event))
        pressed = true;
    return pressed;
}

} // namespace e2e
