/*
 * Keeps an XImage and a bitmap over the same memory, so that drawing and transfers need no copy
 * between the two. The constructor checks the visual, tries a shared segment, falls back to a
 * client buffer, and then checks the image's real layout. Whether the attach succeeded decides
 * from then on which Xlib calls read, write and tear down the image.
 */
#include "SharedImage.h"

#include <stdexcept>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace lupix::x11 {

// Defined here so that the header needs no XShm types. The XImage keeps a pointer to this info, so
// it sits on the heap at a fixed address and must outlive the image.
struct SharedImage::Segment {
    XShmSegmentInfo info {};
};

namespace {

// Whether a server error arrived while attaching: a server on another machine refuses the
// segment, and only a round trip tells.
bool g_attachFailed = false;
// Replaces Xlib's default handler during the attach, since that one would end the process on the
// error.
int RecordAttachError(Display*, XErrorEvent*)
{
    g_attachFailed = true;
    return 0;
}

// The masks describe the pixel value, not its bytes in memory: 0xFF0000 for red puts blue first
// only when the low byte comes first. The constructor therefore checks the byte order on the image
// itself.
void RequireBgrx32(Visual* visual, int depth)
{
    const bool layout = visual->c_class == TrueColor && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00
        && visual->blue_mask == 0xFF && (depth == 24 || depth == 32);
    if (!layout)
        throw std::runtime_error("Lupix needs a 24-bit true-colour screen; this display has depth "
            + std::to_string(depth) + " with colour masks " + std::to_string(visual->red_mask) + ", "
            + std::to_string(visual->green_mask) + ", " + std::to_string(visual->blue_mask) + ".");
}

} // namespace

SharedImage::SharedImage(XDisplay* display, int width, int height)
    : display_(display)
    , segment_(std::make_unique<Segment>())
{
    RequireBgrx32(DefaultVisual(display, DefaultScreen(display)), DefaultDepth(display, DefaultScreen(display)));
    if (!AttachShared(width, height))
        CreateUnshared(width, height);
    // Depth 24 does not say how a pixel is stored, so the image is asked. With 32 bits a pixel, a
    // row of 100 pixels must take 400 bytes without extra padding, or the bitmap would find its
    // rows in the wrong places.
    if (image_->bits_per_pixel != 32 || image_->byte_order != LSBFirst
        || image_->bytes_per_line != static_cast<int>(bitmap_.RowBytes()))
        throw std::runtime_error("Lupix cannot read this display's pixel layout ("
            + std::to_string(image_->bits_per_pixel) + " bits per pixel).");
}

// Returns false, with the segment and image given back, whenever a step fails, so that the
// constructor can go on with client memory. The members are set only after the server has accepted
// the segment.
bool SharedImage::AttachShared(int width, int height)
{
    Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
    const int depth = DefaultDepth(display_, DefaultScreen(display_));
    XShmSegmentInfo& segment = segment_->info;
    if (!XShmQueryExtension(display_))
        return false;
    XImage* image = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
        static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    // shmget refuses a new segment of zero bytes, so an empty image still asks for one.
    segment.shmid = shmget(IPC_PRIVATE, bytes > 0 ? bytes : 1, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    // shmat reports failure as -1, not as null.
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    segment.readOnly = False;
    image->data = segment.shmaddr;

    // Errors of earlier requests are delivered to the old handler here, so that the flag can only
    // speak of the attach.
    XSync(display_, False);
    g_attachFailed = false;
    auto* previousHandler = XSetErrorHandler(RecordAttachError);
    const bool attached = XShmAttach(display_, &segment) != 0;
    // XShmAttach only queues its request; this round trip brings a refusal in while the recording
    // handler is still installed.
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
    // Marked for removal now, so that the segment goes away with the last process that has it
    // attached, however this one ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached || g_attachFailed) {
        shmdt(segment.shmaddr);
        // The memory was unmapped just above, so the image must not point to it any more.
        image->data = nullptr;
        XDestroyImage(image);
        segment = {};
        return false;
    }
    image_ = image;
    shared_ = true;
    bitmap_ = raster::Bitmap::OverMemory(
        width, height, raster::PixelFormat::Bgrx32, reinterpret_cast<std::uint8_t*>(segment.shmaddr), bytes);
    return true;
}

// The fallback buffer has four bytes a pixel and starts zeroed: 1920 x 1080 takes 7680 bytes a row
// and 8294400 in all.
void SharedImage::CreateUnshared(int width, int height)
{
    Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
    const int depth = DefaultDepth(display_, DefaultScreen(display_));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    clientMemory_.assign(rowBytes * static_cast<std::size_t>(height), 0);
    // Xlib keeps this pointer instead of copying the pixels, as the bitmap does, so clientMemory_
    // must not be resized while the image lives.
    image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0,
        reinterpret_cast<char*>(clientMemory_.data()), static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
        static_cast<int>(rowBytes));
    if (image_ == nullptr)
        throw std::runtime_error("Lupix cannot create an image of the screen's size.");
    bitmap_ = raster::Bitmap::OverMemory(
        width, height, raster::PixelFormat::Bgrx32, clientMemory_.data(), clientMemory_.size());
}

SharedImage::~SharedImage()
{
    if (shared_) {
        // The server lets go first, and the round trip makes sure it has done so before the memory
        // is unmapped here.
        XShmDetach(display_, &segment_->info);
        XSync(display_, False);
        shmdt(segment_->info.shmaddr);
    }
    // The pixels are ours, not Xlib's to free.
    image_->data = nullptr;
    XDestroyImage(image_);
}

void SharedImage::GetFrom(XId drawable, int x, int y)
{
    if (Width() == 0 || Height() == 0)
        return;
    // Both calls fill the existing pixels and wait for the server's reply, so the bitmap shows the
    // new content on return.
    if (shared_)
        XShmGetImage(display_, drawable, image_, x, y, AllPlanes);
    else
        XGetSubImage(display_, drawable, x, y, static_cast<unsigned>(Width()), static_cast<unsigned>(Height()),
            AllPlanes, ZPixmap, image_, 0, 0);
}

void SharedImage::PutTo(XId drawable, XGc gc, const raster::Rect& rect)
{
    // Cut to the image, so that no pixel outside it is read: (-10, -10, 50, 50) on a 100 x 100
    // image becomes (0, 0, 50, 50).
    const raster::Rect part = raster::Intersect(rect, bitmap_.Bounds());
    if (part.IsEmpty())
        return;
    const auto width = static_cast<unsigned>(part.Width());
    const auto height = static_cast<unsigned>(part.Height());
    // The final False asks for no completion event; a caller learns that the pixels were read from
    // its own round trip.
    if (shared_)
        XShmPutImage(display_, drawable, gc, image_, part.left, part.top, part.left, part.top, width, height, False);
    else
        XPutImage(display_, drawable, gc, image_, part.left, part.top, part.left, part.top, width, height);
}

} // namespace lupix::x11
