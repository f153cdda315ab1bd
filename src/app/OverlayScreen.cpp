/*
 * Shows a lens drawn in device pixels on the compositor's overlay, and converts between that
 * device space and the X screen's area. Acquire comes first: it measures the outputs, makes the
 * bitmap and the views, and stores the scales the conversions work with. Load then fills the
 * bitmaps with the frozen screen, the lens is drawn on the surfaces, and Present and PresentView
 * hand them to the overlay. Release drops the surfaces but keeps the scales and the main bitmap.
 * The first failure makes Usable() false for the rest of the object's life.
 */
#include "OverlayScreen.h"

#include "imaging/AreaMean.h"
#include "lens/LensRenderer.h"
#include "raster/Transfer.h"

#include <algorithm>
#include <cstdlib>

namespace lupix::app {

OverlayScreen::OverlayScreen(x11::XDisplay* display, std::unique_ptr<wayland::LensOverlay> overlay)
    : display_(display)
    , overlay_(std::move(overlay))
{
    // A null overlay is allowed: Usable() is then false and Acquire gives nothing.
    if (overlay_)
        overlay_->onFailed = [this](std::string why) { Fail(why); };
}

OverlayScreen::~OverlayScreen() = default;

void OverlayScreen::Fail(const std::string& why)
{
    if (failed_)
        return;
    // Set before the callback runs, so that a handler asking Usable() already gets false.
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
    // Xwayland's pixels per unit of the layout: 1 where the compositor enlarges X windows itself
    // (wlroots), the sharpest scale where Xwayland draws at it (KWin's own scaling). Xwayland may
    // make a monitor a few pixels narrower than the layout, to a multiple of 8 (853 units at 1.5
    // become 848): the heights tell.
    const double xPerUnit = static_cast<double>(area.Height()) / static_cast<double>(space.units.Height());
    const double sharpest = static_cast<double>(space.scale120) / 120.0;
    // The nearer of the two candidates is kept, not the measured ratio, so that the conversions
    // can work in whole 120ths.
    const std::int64_t xPerUnit120 = std::abs(xPerUnit - 1) <= std::abs(xPerUnit - sharpest) ? 120 : space.scale120;
    // The outputs' layout and the X screen disagree while a monitor is being added or moved.
    const double expected = 120.0 / static_cast<double>(xPerUnit120);
    if (std::abs(static_cast<double>(area.Width()) / static_cast<double>(space.units.Width()) - expected)
            > 0.02 * expected
        || std::abs(xPerUnit - expected) > 0.02 * expected)
        return nullptr;
    // The cover outlives Release and is made anew only when the area changes.
    if (!cover_ || cover_->Area() != area)
        cover_.emplace(display_, area);
    if (!cover_->Usable()) {
        Fail("the X server has no see-through windows to keep the pointer with");
        return nullptr;
    }
    // Stored only after the checks above, so a refused call leaves the earlier geometry as it was.
    area_ = area;
    units_ = space.units;
    magnification_ = { { space.width, area.Width() }, { space.height, area.Height() } };
    scale120_ = space.scale120;
    xPerUnit120_ = xPerUnit120;
    // Any new bitmap must be in place before the surface below is made over it.
    if (pixels_.Width() != space.width || pixels_.Height() != space.height)
        pixels_ = raster::Bitmap(space.width, space.height, raster::PixelFormat::Bgrx32);
    surface_.emplace(pixels_);
    views_.clear();
    for (const wayland::DeviceSpace& view : overlay_->Views())
        views_.push_back(std::make_unique<View>(view.scale120, view.width, view.height));
    return &*surface_;
}

std::vector<lens::ExtraView> OverlayScreen::Views()
{
    // The pointers handed out lead into views_: they end with the next Release or successful
    // Acquire.
    std::vector<lens::ExtraView> views;
    if (!surface_)
        return views;
    for (const auto& view : views_)
        views.push_back({ &view->surface, lens::DeviceScale::OfRatio(static_cast<double>(view->scale120) / 120.0),
            { view->scale120, scale120_ } });
    return views;
}

void OverlayScreen::PresentView(std::size_t view, const raster::Region& shape)
{
    // The index counts as Views() does, in the order overlay_->Views() had at Acquire.
    if (!surface_ || !Usable() || view >= views_.size())
        return;
    overlay_->ShowView(view, views_[view]->pixels, shape, views_[view]->surface.TakeDamage());
}

void OverlayScreen::Release()
{
    if (cover_)
        cover_->Hide();
    // Tests the pointer and not Usable(), so the overlay is told to hide after a failure too.
    if (overlay_)
        overlay_->Hide();
    surface_.reset();
    views_.clear();
}

void OverlayScreen::Present(const raster::Region& shape)
{
    if (!surface_ || !Usable())
        return;
    overlay_->Show(pixels_, shape, surface_->TakeDamage());
    // A held surface implies a cover: Acquire makes the cover first, and nothing resets it.
    cover_->Show();
}

void OverlayScreen::HideLens()
{
    if (cover_)
        cover_->Hide();
    if (overlay_)
        overlay_->Hide();
}

std::vector<raster::Bitmap> OverlayScreen::Load(const raster::Bitmap& screen)
{
    std::vector<raster::Bitmap> frozen;
    if (!surface_)
        return frozen;
    raster::Surface target(pixels_);
    raster::BitBlt(target, 0, 0, screen.Width(), screen.Height(), screen, 0, 0, raster::SRCCOPY);
    // At a whole ratio of scales, an output's part of the space holds each of its own pixels as
    // a block that the mean gives back exactly.
    for (const auto& view : views_) {
        frozen.push_back(imaging::AreaMean(screen, view->pixels.Width(), view->pixels.Height()));
        // Good only until the next push_back, which may move the vector's elements.
        const raster::Bitmap& mean = frozen.back();
        raster::BitBlt(view->surface, 0, 0, mean.Width(), mean.Height(), mean, 0, 0, raster::SRCCOPY);
    }
    return frozen;
}

lens::DeviceScale OverlayScreen::Scale() const
{
    return lens::DeviceScale::OfRatio(static_cast<double>(scale120_) / 120.0);
}

namespace {

// `numerator / denominator`, rounded half up.
int Divided(std::int64_t numerator, std::int64_t denominator)
{
    // Adding half the denominator before the truncating division rounds a numerator of zero or
    // more: 7 / 2 gives 16 / 4 = 4.
    return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

} // namespace

// An X pixel is 120 / xPerUnit120 units of the layout, a unit scale120 / 120 device pixels.
raster::Point OverlayScreen::ToDevice(raster::Point onArea) const
{
    const auto along = [this](std::int64_t onX, std::int64_t unitsOrigin) {
        // One division at the end, so rounding happens once. With the origins at 0, xPerUnit120_
        // 120 and scale120_ 180, X pixel 101 is 151.5 and becomes 152.
        return Divided((onX * 120 - unitsOrigin * xPerUnit120_) * scale120_, xPerUnit120_ * 120);
    };
    return { along(std::int64_t { onArea.x } + area_.left, units_.left),
        along(std::int64_t { onArea.y } + area_.top, units_.top) };
}

raster::Rect OverlayScreen::ToArea(const raster::Rect& place) const
{
    const auto along = [this](std::int64_t device, std::int64_t unitsOrigin, std::int64_t areaOrigin) {
        // The inverse of ToDevice, rounded in root coordinates before the area's origin comes off.
        // With the same scales, 152 is 101.33 and goes back to 101.
        return Divided(device * xPerUnit120_ * 120 + unitsOrigin * xPerUnit120_ * scale120_, scale120_ * 120)
            - static_cast<int>(areaOrigin);
    };
    return { along(place.left, units_.left, area_.left), along(place.top, units_.top, area_.top),
        along(place.right, units_.left, area_.left), along(place.bottom, units_.top, area_.top) };
}

raster::Bitmap OverlayScreen::ShrunkToArea(const raster::Bitmap& picture, const raster::Rect& place) const
{
    const raster::Rect onArea = ToArea(place);
    const int width = static_cast<int>(onArea.Width());
    const int height = static_cast<int>(onArea.Height());
    // Edges are rounded one by one, so a thin place can vanish: at those scales, device columns 1
    // to 2 both land on 1. The bitmap still gets one pixel.
    raster::Bitmap shrunk(width > 0 ? width : 1, height > 0 ? height : 1, raster::PixelFormat::Bgrx32);
    for (int y = 0; y < shrunk.Height(); ++y) {
        // Takes the source row under the middle of the target row: 3 rows brought to 2 use rows 0
        // and 2.
        const int from = std::min(
            picture.Height() - 1, static_cast<int>((2LL * y + 1) * picture.Height() / (2LL * shrunk.Height())));
        const std::uint8_t* source = picture.ScanLine(from);
        std::uint8_t* row = shrunk.ScanLine(y);
        for (int x = 0; x < shrunk.Width(); ++x) {
            const int column = std::min(
                picture.Width() - 1, static_cast<int>((2LL * x + 1) * picture.Width() / (2LL * shrunk.Width())));
            // Whole pixels are copied unblended, so `picture` must have four bytes to a pixel as
            // well.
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
