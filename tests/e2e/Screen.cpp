/*
 * Moves pictures between the X server and 32-bit bitmaps in both directions. Captures read the
 * root window and end up as blue, green, red, 0xFF whatever the server's byte order; setting the
 * root picture goes the other way, through an XImage and a pixmap. Both paths accept one pixel
 * layout and throw on others. The steady capture repeats the whole-screen one until two in a row
 * agree or the wait runs out.
 */
#include "Screen.h"
#include "ScreenCompare.h"

#include "XDisplay.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

namespace {

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePointer = std::unique_ptr<XImage, ImageDeleter>;

// The copies below move whole four-byte pixels and rely on these masks. The message names only the
// pixel size, so a report of 32 means that a mask differs.
void RequireTrueColor32(const XImage& image)
{
    if (image.bits_per_pixel != 32 || image.red_mask != 0xFF0000 || image.green_mask != 0xFF00
        || image.blue_mask != 0xFF)
        throw std::runtime_error("the screen is not 24-bit true colour in 32-bit pixels (bits per pixel "
            + std::to_string(image.bits_per_pixel) + ")");
}

} // namespace

lupix::raster::Bitmap CaptureScreen(Display* display, const lupix::raster::Rect& area)
{
    // XGetImage answers a rectangle reaching off the root window with a BadMatch error, which
    // under Xlib's default handler ends the process; this check gives an exception instead.
    if (area.IsEmpty() || Intersect(area, ScreenRect(display)) != area)
        throw std::runtime_error("a screenshot must lie on the screen");
    const int width = static_cast<int>(area.Width());
    const int height = static_cast<int>(area.Height());
    ImagePointer image(
        XGetImage(display, DefaultRootWindow(display), area.left, area.top, width, height, AllPlanes, ZPixmap));
    if (image == nullptr)
        throw std::runtime_error("XGetImage of the root window failed");
    RequireTrueColor32(*image);
    lupix::raster::Bitmap bitmap(width, height, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < height; ++y) {
        const auto* source
            = reinterpret_cast<const std::uint8_t*>(image->data) + std::size_t(y) * image->bytes_per_line;
        std::uint8_t* target = bitmap.ScanLine(y);
        const bool littleEndian = image->byte_order == LSBFirst;
        if (littleEndian)
            std::memcpy(target, source, std::size_t(width) * 4);
        for (int x = 0; x < width; ++x) {
            // With the most significant byte first, pixel 0x112233 lies as x 11 22 33, so blue is
            // byte 3; the target wants 33 22 11.
            if (!littleEndian) {
                target[4 * x + 0] = source[4 * x + 3];
                target[4 * x + 1] = source[4 * x + 2];
                target[4 * x + 2] = source[4 * x + 1];
            }
            // The server's fourth byte carries no colour; a fixed value gives Compare's byte test
            // a chance to match whole rows.
            target[4 * x + 3] = 0xFF;
        }
    }
    return bitmap;
}

lupix::raster::Bitmap CaptureWholeScreen(Display* display) { return CaptureScreen(display, ScreenRect(display)); }

PixmapId SetRootPicture(Display* display, const lupix::raster::Bitmap& picture)
{
    if (picture.Format() != lupix::raster::PixelFormat::Bgrx32 || picture.Order() != lupix::raster::RowOrder::TopDown)
        throw std::invalid_argument("the root picture must be a top-down 32-bit bitmap");
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int depth = DefaultDepth(display, screen);
    // The image borrows the bitmap's rows; they are handed back before XDestroyImage frees them.
    std::vector<char> rows(picture.RowBytes() * picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(rows.data() + picture.RowBytes() * y, picture.ScanLine(y), picture.RowBytes());
    ImagePointer image(XCreateImage(display, DefaultVisual(display, screen), depth, ZPixmap, 0, rows.data(),
        picture.Width(), picture.Height(), 32, static_cast<int>(picture.RowBytes())));
    if (image == nullptr)
        throw std::runtime_error("XCreateImage failed");
    // Describes the rows as they lie in memory, not as the server wants them: XPutImage swaps
    // bytes where the two differ.
    image->byte_order = LSBFirst; // blue, green, red, x in memory
    RequireTrueColor32(*image);

    const Pixmap pixmap = XCreatePixmap(display, root, picture.Width(), picture.Height(), depth);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image.get(), 0, 0, 0, 0, picture.Width(), picture.Height());
    XFreeGC(display, gc);
    image->data = nullptr;

    XSetWindowBackgroundPixmap(display, root, pixmap);
    // Compositors paint the root from these properties rather than from the background.
    for (const char* property : { "_XROOTPMAP_ID", "ESETROOT_PMAP_ID" })
        XChangeProperty(display, root, AtomNamed(display, property), XA_PIXMAP, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&pixmap), 1);
    // A new background shows only where the window is next painted; clearing repaints the root
    // now.
    XClearWindow(display, root);
    XSync(display, False);
    return pixmap;
}

lupix::raster::Bitmap SteadyScreen(Display* display)
{
    lupix::raster::Bitmap previous;
    lupix::raster::Bitmap current;
    // The first pass has no earlier picture to agree with, so at least two captures are needed. If
    // kPatience runs out, the latest picture is returned all the same.
    WaitUntil(
        [&] {
            previous = std::move(current);
            current = CaptureWholeScreen(display);
            return previous.Width() == current.Width() && previous.Height() == current.Height()
                && Compare(previous, current, current.Bounds()).count == 0;
        },
        kPatience, std::chrono::milliseconds(200));
    return current;
}

} // namespace e2e
