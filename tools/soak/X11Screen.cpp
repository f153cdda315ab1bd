/*
 * Puts a generated picture on an X server's root window, presents lens frames over it, and counts
 * how many root pixels differ from a given snapshot. The constructor opens the connection that
 * everything else needs; if that fails, the size stays 0 by 0 and there is no surface, so
 * Connected() has to be checked before a frame is acquired. Snapshots are synchronous: the
 * callback runs before RequestSnapshot returns.
 */
#include "X11Screen.h"

#include "ScreenPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lupix::soak {

X11Screen::X11Screen()
    : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        return;
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
    screen_ = std::make_unique<x11::ScreenSurface>(display_);
    PaintRootBackground();
}

X11Screen::~X11Screen()
{
    if (display_ == nullptr)
        return;
    // The surface was built on this connection. Left to ordinary member destruction, it would go
    // only after XCloseDisplay.
    screen_.reset();
    if (background_ != 0) {
        // The root window outlives this client, so the picture would otherwise stay on it after
        // the run.
        XSetWindowBackground(display_, DefaultRootWindow(display_), BlackPixel(display_, DefaultScreen(display_)));
        XClearWindow(display_, DefaultRootWindow(display_));
        XFreePixmap(display_, background_);
    }
    XCloseDisplay(display_);
}

// The picture goes into a pixmap that becomes the root's background, so that the server
// itself repaints it wherever the lens window was.
void X11Screen::PaintRootBackground()
{
    const Window root = DefaultRootWindow(display_);
    const int depth = DefaultDepth(display_, DefaultScreen(display_));
    raster::Bitmap picture = ScreenPicture(width_, height_);
    background_ = XCreatePixmap(display_, root, width_, height_, depth);
    // XCreateImage wraps the bitmap's memory without copying it, so the picture must live until
    // XPutImage has sent the pixels.
    XImage* image = XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), depth, ZPixmap, 0,
        reinterpret_cast<char*>(picture.ScanLine(0)), width_, height_, 32, static_cast<int>(picture.Stride()));
    GC gc = XCreateGC(display_, background_, 0, nullptr);
    XPutImage(display_, background_, gc, image, 0, 0, 0, 0, width_, height_);
    XFreeGC(display_, gc);
    image->data = nullptr; // the bitmap owns the pixels
    // XDestroyImage frees the data along with the structure, hence the null pointer first.
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display_, root, background_);
    // Setting a background repaints nothing by itself; the clear makes it visible.
    XClearWindow(display_, root);
    XSync(display_, False);
}

raster::Surface& X11Screen::AcquireScreenSurface() { return screen_->Acquire({ 0, 0, width_, height_ }); }

void X11Screen::ReleaseScreenSurface() { screen_->Release(); }

void X11Screen::Present(const raster::Region& shape) { screen_->Present(shape); }

void X11Screen::RequestSnapshot(lupix::lens::SnapshotDone done) { done({ screen_->Capture(), {}, {} }); }

std::int64_t X11Screen::PixelsDifferingFrom(const raster::Bitmap& snapshot)
{
    XSync(display_, False);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, width_, height_, AllPlanes, ZPixmap);
    if (image == nullptr || snapshot.Width() != width_ || snapshot.Height() != height_) {
        if (image != nullptr)
            XDestroyImage(image);
        // A failed read or a size mismatch counts as every pixel differing, for example 2,073,600
        // on a 1920 by 1080 screen.
        return std::int64_t { width_ } * height_;
    }
    const int bytes = raster::BytesPerPixel(snapshot.Format());
    std::int64_t differing = 0;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* pixel = snapshot.ScanLine(y);
        for (int x = 0; x < width_; ++x, pixel += bytes) {
            const unsigned long shown = XGetPixel(image, x, y);
            // The lowest byte in memory becomes the lowest bits: bytes 0x10, 0x20, 0x30 give
            // 0x302010. The mask below drops whatever the server holds above those 24 bits.
            const unsigned long expected
                = (static_cast<unsigned long>(pixel[2]) << 16) | (static_cast<unsigned long>(pixel[1]) << 8) | pixel[0];
            differing += (shown & 0xFFFFFF) != expected;
        }
    }
    XDestroyImage(image);
    return differing;
}

} // namespace lupix::soak
