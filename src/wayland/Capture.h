#pragma once

#include "raster/Bitmap.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>

namespace lupix::wayland {

// The answer to one request for a picture of the whole screen: the picture, or why there is
// none, as the end of a sentence ("there is no session bus to reach the screenshot service on").
struct CaptureResult {
    QImage picture;
    std::string failure;
    // The desktop gave this answer for good: the user refused in its dialog, or the service
    // failed after it had begun. No other way may be asked then, which would show the user a
    // second dialog, or a flash.
    bool conclusive = false;

    bool Succeeded() const { return !picture.isNull(); }
};

using CaptureDone = std::function<void(CaptureResult)>;

// A picture over 32-bit pixels that `owner` holds, which it takes over and frees with its last
// copy: no copy of the screen on the way to the lens.
template <typename Owner>
QImage PictureTakingOver(std::unique_ptr<Owner> owner, uchar* pixels, int width, int height, qsizetype rowBytes)
{
    QImage picture(
        pixels, width, height, rowBytes, QImage::Format_RGB32, [](void* owned) { delete static_cast<Owner*>(owned); },
        owner.get());
    if (!picture.isNull())
        owner.release();
    return picture;
}

// The composed screen as the answer's picture, its pixels taken over.
QImage ScreenPicture(raster::Bitmap screen);

// A way of asking the compositor for a picture of the whole screen. The answer comes later,
// from the event loop, exactly once per request; one request at a time.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual void Request(CaptureDone done) = 0;
};

} // namespace lupix::wayland
