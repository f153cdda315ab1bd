#include "OverlayScreen.h"

#include "lens/LensRenderer.h"
#include "raster/Transfer.h"

#include <algorithm>
#include <cstdlib>

namespace lupix::app {

OverlayScreen::OverlayScreen(x11::XDisplay* display, std::unique_ptr<wayland::LensOverlay> overlay)
    : display_(display)
    , overlay_(std::move(overlay))
{
    if (overlay_)
        overlay_->onFailed = [this](std::string why) { Fail(why); };
}

OverlayScreen::~OverlayScreen() = default;

void OverlayScreen::Fail(const std::string& why)
{
    if (failed_)
        return;
    failed_ = true;
    if (onFailed)
        onFailed(why);
}

raster::Surface* OverlayScreen::Acquire(const raster::Rect& area)
{
    if (!Usable() || area.IsEmpty())
        return nullptr;
    const wayland::DeviceSpace space = overlay_->Space();
    if (space.outputs.empty() || space.width <= 0 || space.height <= 0)
        return nullptr;
    const capture::Magnification magnification { space.width, area.Width() };
    // The outputs' layout and the X screen disagree while a monitor is being added or moved.
    if (std::abs(magnification.Of(area.Height()) - space.height) > 1)
        return nullptr;
    if (!cover_ || cover_->Area() != area)
        cover_.emplace(display_, area);
    if (!cover_->Usable()) {
        Fail("the X server has no see-through windows to keep the pointer with");
        return nullptr;
    }
    area_ = area;
    magnification_ = magnification;
    scale120_ = space.scale120;
    const int width = magnification_.Of(area.Width());
    const int height = magnification_.Of(area.Height());
    if (pixels_.Width() != width || pixels_.Height() != height)
        pixels_ = raster::Bitmap(width, height, raster::PixelFormat::Bgrx32);
    surface_.emplace(pixels_);
    return &*surface_;
}

void OverlayScreen::Release()
{
    if (cover_)
        cover_->Hide();
    if (overlay_)
        overlay_->Hide();
    surface_.reset();
}

void OverlayScreen::Present(const raster::Region& shape)
{
    if (!surface_ || !Usable())
        return;
    overlay_->Show(pixels_, shape, surface_->TakeDamage());
    cover_->Show();
}

void OverlayScreen::HideLens()
{
    if (cover_)
        cover_->Hide();
    if (overlay_)
        overlay_->Hide();
}

void OverlayScreen::Load(const raster::Bitmap& screen)
{
    if (!surface_)
        return;
    raster::Surface target(pixels_);
    raster::BitBlt(target, 0, 0, screen.Width(), screen.Height(), screen, 0, 0, raster::SRCCOPY);
}

lens::DeviceScale OverlayScreen::Scale() const
{
    return lens::DeviceScale::OfRatio(static_cast<double>(scale120_) / 120.0);
}

raster::Point OverlayScreen::ToDevice(raster::Point onArea) const
{
    return { magnification_.Of(onArea.x), magnification_.Of(onArea.y) };
}

namespace {

// A device coordinate on the X screen, rounded half up.
int OnArea(std::int64_t device, const capture::Magnification& magnification)
{
    const capture::Magnification back { magnification.screenPixels, magnification.devicePixels };
    return back.Of(device);
}

} // namespace

raster::Rect OverlayScreen::ToArea(const raster::Rect& place) const
{
    return { OnArea(place.left, magnification_), OnArea(place.top, magnification_), OnArea(place.right, magnification_),
        OnArea(place.bottom, magnification_) };
}

raster::Bitmap OverlayScreen::ShrunkToArea(const raster::Bitmap& picture, const raster::Rect& place) const
{
    const raster::Rect onArea = ToArea(place);
    const int width = static_cast<int>(onArea.Width());
    const int height = static_cast<int>(onArea.Height());
    raster::Bitmap shrunk(width > 0 ? width : 1, height > 0 ? height : 1, raster::PixelFormat::Bgrx32);
    for (int y = 0; y < shrunk.Height(); ++y) {
        const int from = std::min(
            picture.Height() - 1, static_cast<int>((2LL * y + 1) * picture.Height() / (2LL * shrunk.Height())));
        const std::uint8_t* source = picture.ScanLine(from);
        std::uint8_t* row = shrunk.ScanLine(y);
        for (int x = 0; x < shrunk.Width(); ++x) {
            const int column = std::min(
                picture.Width() - 1, static_cast<int>((2LL * x + 1) * picture.Width() / (2LL * shrunk.Width())));
            for (int byte = 0; byte < 4; ++byte)
                row[4 * x + byte] = source[4 * column + byte];
        }
    }
    return shrunk;
}

void OverlayScreen::ShowKept(const raster::Rect& place, const raster::Bitmap& picture)
{
    if (Usable())
        overlay_->ShowKept(place, picture, lens::kPermaKeyColor);
}

void OverlayScreen::HideKept()
{
    if (overlay_)
        overlay_->HideKept();
}

} // namespace lupix::app
