#pragma once

#include "ScreenSurface.h"
#include "capture/CaptureWay.h"

namespace lupix::x11 {

// The X server's own picture of the screen: the held screen surface's area of the root window,
// read into the surface's shared image, answered at once. Without a held surface there is none.
class RootCapture : public capture::CaptureWay {
public:
    explicit RootCapture(ScreenSurface& surface)
        : surface_(surface)
    {
    }

private:
    void Begin(capture::CaptureDone answer) override;

    ScreenSurface& surface_;
};

} // namespace lupix::x11
