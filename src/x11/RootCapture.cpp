/*
 * Answers a capture request before Begin returns: a failure when the surface gives an empty
 * bitmap, otherwise one picture covering all its pixels.
 */
#include "RootCapture.h"

namespace lupix::x11 {

void RootCapture::Begin(capture::CaptureDone answer)
{
    raster::Bitmap pixels = surface_.Capture();
    if (pixels.Width() == 0) {
        answer(capture::CaptureAnswer::Failed("the screen is not held for a picture"));
        return;
    }
    // Read before pixels is moved from below.
    const raster::Rect place = pixels.Bounds();
    capture::CaptureAnswer picture;
    picture.monitors.push_back({ std::move(pixels), place });
    answer(std::move(picture));
}

} // namespace lupix::x11
