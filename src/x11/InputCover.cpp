/*
 * Creates a transparent window once, mapped beside the screen, and from then on only moves it:
 * Show brings it over the area and raises it, Hide moves it back. Both do nothing without a window
 * or when it is already where it should be, and otherwise flush, so that the move leaves Xlib's
 * buffer at once.
 */
#include "InputCover.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace lupix::x11 {

InputCover::InputCover(XDisplay* display, const raster::Rect& area)
    : display_(display)
    , area_(area)
{
    const int screen = DefaultScreen(display);
    XVisualInfo visual {};
    if (XMatchVisualInfo(display, screen, 32, TrueColor, &visual) == 0)
        return;
    const Window root = RootWindow(display, screen);
    // A window whose depth differs from its parent's needs its own colormap and border pixel;
    // inheriting them would end in BadMatch.
    colormap_ = XCreateColormap(display, root, visual.visual, AllocNone);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.background_pixel = 0; // transparent black
    attributes.border_pixel = 0;
    attributes.colormap = colormap_;
    // With area_.right at 1920 the window starts at x = 2176, level with the area's top.
    const raster::Point place = Parked();
    // X refuses a width or height of zero with BadValue, so an empty area still gets one pixel.
    window_ = XCreateWindow(display, root, place.x, place.y, static_cast<unsigned>(area.Width() > 0 ? area.Width() : 1),
        static_cast<unsigned>(area.Height() > 0 ? area.Height() : 1), 0, 32, InputOutput, visual.visual,
        CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWColormap, &attributes);
    XStoreName(display, window_, "Lupix lens cover");
    XClassHint classHint { const_cast<char*>("lupix"), const_cast<char*>("Lupix") };
    XSetClassHint(display, window_, &classHint);
    // Compositors leave drag-and-drop icons without shadows or fades.
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DND", False);
    XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&type), 1);
    XMapWindow(display, window_);
    XFlush(display);
}

InputCover::~InputCover()
{
    if (window_ != 0)
        XDestroyWindow(display_, window_);
    if (colormap_ != 0)
        XFreeColormap(display_, colormap_);
    XFlush(display_);
}

void InputCover::Show()
{
    if (window_ == 0 || shown_)
        return;
    XMoveWindow(display_, window_, area_.left, area_.top);
    XRaiseWindow(display_, window_);
    XFlush(display_);
    shown_ = true;
}

void InputCover::Hide()
{
    if (window_ == 0 || !shown_)
        return;
    XMoveWindow(display_, window_, Parked().x, Parked().y);
    XFlush(display_);
    shown_ = false;
}

} // namespace lupix::x11
