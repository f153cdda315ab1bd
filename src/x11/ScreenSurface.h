#pragma once

#include "LensWindow.h"
#include "SharedImage.h"
#include "raster/Surface.h"

#include <memory>
#include <optional>

namespace lupix::x11 {

// An area of the X screen (every monitor) as a surface to draw on. Its pixels are one shared
// image: a capture reads the screen into it, the lens is drawn into it, and Present shows the
// drawn part through the lens window inside the lens shape it is given. Coordinates are the
// area's: (0, 0) is its top-left corner.
class ScreenSurface {
public:
    explicit ScreenSurface(XDisplay* display, LensWindow::Look look = LensWindow::Look::Shaped);
    ~ScreenSurface();
    ScreenSurface(const ScreenSurface&) = delete;
    ScreenSurface& operator=(const ScreenSurface&) = delete;

    // A fresh surface (no clip, stock pen and brush) over `area`, given in root coordinates.
    // The pixels are those of the last capture.
    raster::Surface& Acquire(const raster::Rect& area);
    // Hides the lens window; the screen shows what the other programs paint.
    void Release();
    bool Held() const { return surface_.has_value(); }

    // Shows the surface inside `shape` through the lens window, with what was drawn since the
    // last call.
    void Present(const raster::Region& shape);

    // Hides the lens window, waits until the server has done so, and reads the area into the
    // held surface's pixels; returns a copy of them.
    raster::Bitmap Capture();
    // Takes `picture`, of the area's size, as the capture: the held surface's pixels become it.
    void Load(const raster::Bitmap& picture);
    // Hides the lens window, if any, without giving up the surface, and waits until the server
    // has done so.
    void HideWindow();

private:
    void Prepare(const raster::Rect& area);

    XDisplay* display_;
    LensWindow::Look look_;
    raster::Rect area_ {};
    std::unique_ptr<SharedImage> image_;
    std::unique_ptr<LensWindow> window_;
    std::optional<raster::Surface> surface_;
};

} // namespace lupix::x11
