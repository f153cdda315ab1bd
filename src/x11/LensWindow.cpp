#include "LensWindow.h"

#include <QCoreApplication>

#include <cstdint>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

namespace lupix::x11 {

namespace {

void SetAtomProperty(Display* display, Window window, const char* property, const char* value)
{
    Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&atom), 1);
}

} // namespace

LensWindow::LensWindow(XDisplay* display, const raster::Rect& area, SharedImage& image, Look look)
    : display_(display)
    , area_(area)
    , image_(image)
    , look_(look)
    , repaintsUncovered_(
          look == Look::Shaped && QCoreApplication::instance() != nullptr && display == ApplicationDisplay())
{
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    // No background: whatever is under a part that becomes visible stays until the lens is
    // copied there, so nothing flashes.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = repaintsUncovered_ ? ExposureMask : NoEventMask;
    const raster::Point place = look_ == Look::Whole ? Parked() : raster::Point { area.left, area.top };
    window_ = XCreateWindow(display, RootWindow(display, screen), place.x, place.y,
        static_cast<unsigned>(area.Width() > 0 ? area.Width() : 1),
        static_cast<unsigned>(area.Height() > 0 ? area.Height() : 1), 0, DefaultDepth(display, screen), InputOutput,
        DefaultVisual(display, screen), CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    XStoreName(display, window_, "Lupix lens");
    XClassHint classHint { const_cast<char*>("lupix"), const_cast<char*>("Lupix") };
    XSetClassHint(display, window_, &classHint);
    // Compositors leave drag-and-drop icons without shadows or fades.
    SetAtomProperty(display, window_, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DND");
    if (look_ == Look::Shaped) {
        // Clicks go through to whatever is below; the drag holds the pointer anyway.
        XShapeCombineRectangles(display, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        XShapeCombineRectangles(display, window_, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    // A whole window keeps its input too: under Xwayland the pointer reaches X only over X
    // windows, and the drag's pointer grab needs it everywhere on the screen.
    gc_ = XCreateGC(display, window_, 0, nullptr);
    if (look_ == Look::Whole) {
        // Filled once while the compositor copies the screen for the first press, so that the
        // server has all of the window's memory by the time the lens shows.
        XMapWindow(display, window_);
        XFillRectangle(display, window_, gc_, 0, 0, static_cast<unsigned>(area.Width() > 0 ? area.Width() : 1),
            static_cast<unsigned>(area.Height() > 0 ? area.Height() : 1));
        XFlush(display);
    }
    if (repaintsUncovered_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

LensWindow::~LensWindow()
{
    if (QCoreApplication* application = QCoreApplication::instance(); application != nullptr && repaintsUncovered_)
        application->removeNativeEventFilter(this);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

void LensWindow::SetShape(const raster::Region& shape)
{
    std::vector<XRectangle> rectangles;
    for (const auto& band : shape.Bands())
        for (const raster::Span& span : shape.SpansOf(band))
            rectangles.push_back({ static_cast<short>(span.left), static_cast<short>(band.top),
                static_cast<unsigned short>(span.right - span.left),
                static_cast<unsigned short>(band.bottom - band.top) });
    XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, rectangles.data(),
        static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
}

void LensWindow::Show(const raster::Region& shape, const raster::Rect& changed)
{
    if (look_ == Look::Whole) {
        if (!shown_) {
            // Filled whole while still parked, so that it comes onto the screen with the new
            // picture and never with the last drag's.
            image_.PutTo(window_, gc_, image_.Pixels().Bounds());
            XMoveWindow(display_, window_, area_.left, area_.top);
            XRaiseWindow(display_, window_);
            shown_ = true;
        } else {
            image_.PutTo(window_, gc_, changed);
        }
        return;
    }
    // The shape first: pixels copied outside the visible part of a window are lost.
    if (!shown_ || !(shape == shape_)) {
        SetShape(shape);
        shape_ = shape;
    }
    if (!shown_) {
        XMapRaised(display_, window_);
        shown_ = true;
    }
    lastCopy_ = raster::Intersect(changed, shape.Bounds());
    lastCopyRequest_ = NextRequest(display_);
    image_.PutTo(window_, gc_, lastCopy_);
}

void LensWindow::Hide()
{
    if (!shown_)
        return;
    if (look_ == Look::Whole)
        XMoveWindow(display_, window_, Parked().x, Parked().y);
    else
        XUnmapWindow(display_, window_);
    shown_ = false;
}

bool LensWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_EXPOSE)
        return false;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
    if (expose->window != window_)
        return false;
    const raster::Rect uncovered { expose->x, expose->y, expose->x + expose->width, expose->y + expose->height };
    // A frame whose shape grows uncovers part of the window itself, and the server tells of
    // it before it takes the frame's copy, which paints it: that part needs nothing more. An
    // event carries the low 16 bits of the number of the last request the server had taken
    // from this connection.
    const bool beforeLastCopy
        = static_cast<std::int16_t>(static_cast<std::uint16_t>(expose->sequence - lastCopyRequest_)) < 0;
    const bool paintedByLastCopy = beforeLastCopy && raster::Intersect(uncovered, lastCopy_) == uncovered;
    // Between frames the image holds what the window showed last; while hidden the window
    // shows nothing, and the image may be a capture in the making.
    if (shown_ && !paintedByLastCopy) {
        image_.PutTo(window_, gc_, uncovered);
        copiedUncovered_ = true;
    }
    // The next frame writes into the pixels the server reads: once the last part of this
    // uncovering is sent, wait until it has them.
    if (expose->count == 0 && copiedUncovered_) {
        XSync(display_, False);
        copiedUncovered_ = false;
    }
    return true;
}

} // namespace lupix::x11
