#include "PermaWindow.h"

#include "KeyShape.h"
#include "raster/Surface.h"
#include "raster/Transfer.h"

#include <QCoreApplication>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace lupix::x11 {

PermaWindow::PermaWindow(XDisplay* display, raster::ColorRef keyColor)
    : display_(display)
    , key_(keyColor)
{
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    // The pointer is not drawn over the window: a cursor of one see-through pixel.
    const Pixmap empty = XCreatePixmap(display, root, 1, 1, 1);
    XColor black {};
    blankCursor_ = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);

    XSetWindowAttributes attributes {};
    // Unmanaged: a window manager's frame would outlive an unmap by however long the manager
    // takes to notice, and the next snapshot would catch the old lens in it.
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.cursor = blankCursor_;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    window_ = XCreateWindow(display, root, 0, 0, 1, 1, 0, DefaultDepth(display, screen), InputOutput,
        DefaultVisual(display, screen), CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWCursor | CWEventMask,
        &attributes);
    XStoreName(display, window_, "Lupix PermaMode");
    XClassHint classHint { const_cast<char*>("lupix"), const_cast<char*>("Lupix") };
    XSetClassHint(display, window_, &classHint);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

PermaWindow::~PermaWindow()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFreeCursor(display_, blankCursor_);
    XFlush(display_);
}

void PermaWindow::ShowPicture(const raster::Rect& place, const raster::Bitmap& picture)
{
    // Unmapped while it changes, so that no frame shows the old picture in the new shape.
    Hide();
    if (!ShapeOutsideKey(display_, window_, picture, key_))
        // Nothing to show, and a window of nothing would still take the keyboard.
        return;
    picture_ = std::make_unique<SharedImage>(display_, picture.Width(), picture.Height());
    raster::Surface surface(picture_->Pixels());
    raster::BitBlt(surface, 0, 0, picture.Width(), picture.Height(), picture, 0, 0, raster::SRCCOPY);

    XMoveResizeWindow(display_, window_, place.left, place.top, static_cast<unsigned>(picture.Width()),
        static_cast<unsigned>(picture.Height()));
    XMapRaised(display_, window_);
    mapped_ = true;
    Paint();
    // An override-redirect window is viewable as soon as it is mapped, so it can take the
    // focus at once; the main window loses the keyboard to it.
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XFlush(display_);
}

void PermaWindow::Hide()
{
    pressed_ = false;
    if (!mapped_)
        return;
    XUnmapWindow(display_, window_);
    XFlush(display_);
    mapped_ = false;
}

void PermaWindow::Paint()
{
    if (mapped_ && picture_)
        picture_->PutTo(window_, gc_, picture_->Pixels().Bounds());
}

bool PermaWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_EXPOSE: {
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        if (expose->window != window_)
            return false;
        if (expose->count == 0)
            Paint();
        return true;
    }
    case XCB_BUTTON_PRESS: {
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
        if (press->event != window_)
            return false;
        pressed_ = press->detail == XCB_BUTTON_INDEX_1;
        return true;
    }
    case XCB_BUTTON_RELEASE: {
        const auto* release = reinterpret_cast<const xcb_button_release_event_t*>(event);
        if (release->event != window_)
            return false;
        const bool inside = picture_ && release->event_x >= 0 && release->event_y >= 0
            && release->event_x < picture_->Width() && release->event_y < picture_->Height();
        const bool click = pressed_ && release->detail == XCB_BUTTON_INDEX_1 && inside;
        pressed_ = false;
        if (click && onClick)
            onClick();
        return true;
    }
    default:
        return false;
    }
}

} // namespace lupix::x11
