#pragma once

#include "X11Display.h"
#include "raster/Geometry.h"

#include <X11/Xlib.h>

namespace lupix::x11 {

// A see-through X window over the whole area of a drag, for where the lens is shown on the
// compositor's own surfaces instead of an X window. Under Xwayland the pointer reaches X only
// over X windows, and the drag's pointer grab needs it everywhere on the screen: this window
// takes the pointer there and shows nothing (32-bit pixels, all of them transparent), so that
// what lies under it never needs to be painted by Lupix. Override-redirect, raised above every
// window while shown; parked beside the screen while hidden, as a window kept mapped keeps its
// memory in Xwayland. Without a 32-bit visual there is nothing to cover with: Usable() is false.
class InputCover {
public:
    InputCover(XDisplay* display, const raster::Rect& area);
    ~InputCover();
    InputCover(const InputCover&) = delete;
    InputCover& operator=(const InputCover&) = delete;

    bool Usable() const { return window_ != 0; }
    const raster::Rect& Area() const { return area_; }
    void Show();
    void Hide();

private:
    raster::Point Parked() const { return { area_.right + 256, area_.top }; }

    XDisplay* display_;
    raster::Rect area_;
    Colormap colormap_ = 0;
    Window window_ = 0;
    bool shown_ = false;
};

} // namespace lupix::x11
