#pragma once

#include "X11Display.h"
#include "raster/Bitmap.h"

#include <memory>
#include <vector>

namespace lupix::x11 {

// A screen-format image that the X server reads and writes in place (MIT-SHM), with a bitmap
// over the same pixels so that the lens is drawn straight into what the server shows. When
// the server cannot share memory (a remote display) the pixels live in client memory and
// travel over the connection instead.
//
// The screen must be a true-colour visual with 32-bit pixels laid out blue, green, red,
// unused: the bitmap's own Bgrx32. Any other visual throws std::runtime_error naming it.
class SharedImage {
public:
    // An image of the display's default visual.
    SharedImage(XDisplay* display, int width, int height);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    raster::Bitmap& Pixels() { return bitmap_; }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }

    // Reads the whole image from the drawable, its corner at (x, y) of the drawable.
    void GetFrom(XId drawable, int x, int y);
    // Writes the part `rect` of the image to the same place in the drawable. The caller must
    // not change those pixels until the server has read them (a round trip).
    void PutTo(XId drawable, XGc gc, const raster::Rect& rect);

private:
    struct Segment;
    bool AttachShared(int width, int height);
    void CreateUnshared(int width, int height);

    XDisplay* display_;
    _XImage* image_ = nullptr;
    std::unique_ptr<Segment> segment_;
    bool shared_ = false;
    std::vector<std::uint8_t> clientMemory_;
    raster::Bitmap bitmap_;
};

} // namespace lupix::x11
