#include "ScreenSurface.h"

#include "raster/Transfer.h"

#include <X11/Xlib.h>

namespace lupix::x11 {

ScreenSurface::ScreenSurface(XDisplay* display, LensWindow::Look look)
    : display_(display)
    , look_(look)
{
}

ScreenSurface::~ScreenSurface()
{
    surface_.reset();
    window_.reset();
    image_.reset();
}

void ScreenSurface::Prepare(const raster::Rect& area)
{
    if (image_ && window_ && area_ == area)
        return;
    // The display changed size or place since the last drag: everything is made anew.
    surface_.reset();
    window_.reset();
    image_.reset();
    image_ = std::make_unique<SharedImage>(display_, static_cast<int>(area.Width()), static_cast<int>(area.Height()));
    window_ = std::make_unique<LensWindow>(display_, area, *image_, look_);
    area_ = area;
}

raster::Surface& ScreenSurface::Acquire(const raster::Rect& area)
{
    Prepare(area);
    surface_.emplace(image_->Pixels());
    return *surface_;
}

void ScreenSurface::Release()
{
    if (window_)
        window_->Hide();
    surface_.reset();
    XFlush(display_);
}

void ScreenSurface::Present(const raster::Region& shape)
{
    if (!surface_)
        return;
    window_->Show(shape, surface_->TakeDamage());
    // The next frame writes into the pixels the server is reading: wait until it has them.
    XSync(display_, False);
}

raster::Bitmap ScreenSurface::Capture()
{
    if (!surface_)
        return {};
    // A window hidden just now may still be in the picture under a compositor until the
    // server has answered, which HideWindow waits for.
    HideWindow();
    image_->GetFrom(DefaultRootWindow(display_), area_.left, area_.top);
    return image_->Pixels().Clone();
}

void ScreenSurface::Load(const raster::Bitmap& picture)
{
    if (!surface_)
        return;
    raster::Surface target(image_->Pixels());
    raster::BitBlt(target, 0, 0, picture.Width(), picture.Height(), picture, 0, 0, raster::SRCCOPY);
}

void ScreenSurface::HideWindow()
{
    if (window_)
        window_->Hide();
    XSync(display_, False);
}

} // namespace lupix::x11
