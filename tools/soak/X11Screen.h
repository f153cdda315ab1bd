#pragma once

#include "Soak.h"
#include "x11/ScreenSurface.h"
#include "x11/X11Display.h"

#include <memory>

namespace lupix::soak {

// The screen of an X server as Lupix shows a lens on it: frames go through the lens window
// of the desktop shell's screen surface, over a known picture set as the root background.
// The pointer is the soak's own; the server's is left alone.
class X11Screen : public SoakScreen {
public:
    // Opens the display named by DISPLAY; Connected() says whether that worked.
    X11Screen();
    ~X11Screen() override;
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    bool Connected() const { return display_ != nullptr; }

    raster::Surface& AcquireScreenSurface() override;
    void ReleaseScreenSurface() override;
    void Present(const raster::Region& shape) override;
    void RequestSnapshot(lupix::lens::SnapshotDone done) override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Reads the root window back from the server.
    std::int64_t PixelsDifferingFrom(const raster::Bitmap& snapshot) override;

private:
    void PaintRootBackground();

    x11::XDisplay* display_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    x11::XId background_ = 0;
    std::unique_ptr<x11::ScreenSurface> screen_;
};

} // namespace lupix::soak
