#pragma once

#include "capture/SnapshotPolicy.h"
#include "lens/DeviceScale.h"
#include "lens/ExtraView.h"
#include "raster/Gdi.h"
#include "wayland/LensOverlay.h"
#include "x11/InputCover.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lupix::app {

// The screen of a drag where the compositor shows the lens on its own overlay layer: the lens is
// drawn in the outputs' device pixels (the box around the outputs at the sharpest output's
// scale), where an X window under Xwayland would be enlarged by the compositor. The surface is a
// bitmap of that space; the overlay shows it inside the lens's shape, at each output's own
// pixels; a see-through X window over the whole X screen keeps the pointer with X for the
// drag's grab. Points and places of the X screen become the device space's through the
// magnification, the device pixels per X pixel. Outputs at a lower scale than the space's show a
// view of their own, a bitmap of the same box at their scale, on which the lens is drawn too.
class OverlayScreen {
public:
    OverlayScreen(x11::XDisplay* display, std::unique_ptr<wayland::LensOverlay> overlay);
    ~OverlayScreen();
    OverlayScreen(const OverlayScreen&) = delete;
    OverlayScreen& operator=(const OverlayScreen&) = delete;

    // False once the compositor has refused the overlay: the lens is shown in X windows again
    // from the next press on.
    bool Usable() const { return overlay_ != nullptr && !failed_; }

    // A fresh surface over the device space of the outputs as they are now, for the X screen's
    // `area` (root coordinates); the pixels are the last frozen screen's. Nothing when the
    // outputs do not fit `area` (a monitor changing right now): the press then goes to X.
    raster::Surface* Acquire(const raster::Rect& area);
    void Release();
    bool Held() const { return surface_.has_value(); }
    // Shows the surface inside `shape`, with what was drawn since the last call.
    void Present(const raster::Region& shape);
    // The views of the outputs below the space's scale, held with the surface.
    std::vector<lens::ExtraView> Views();
    void PresentView(std::size_t view, const raster::Region& shape);
    // Hides the lens without giving up the surface, for a picture of the screen without it.
    void HideLens();
    // The frozen screen, of the device space's size, becomes the surface's pixels, and its mean
    // at each view's pixels the view's; gives those.
    std::vector<raster::Bitmap> Load(const raster::Bitmap& screen);

    // The device space's pixels over the X screen area's, each way: what the frozen screen is
    // composed at.
    capture::Magnification Magnification() const { return magnification_; }
    // Device pixels per unit of the compositor's layout.
    lens::DeviceScale Scale() const;
    // A point of the X screen's area in the device space.
    raster::Point ToDevice(raster::Point onArea) const;

    // PermaMode's kept lens on the overlay: `picture` at `place` (device space), opaque.
    void ShowKept(const raster::Rect& place, const raster::Bitmap& picture);
    void HideKept();
    // The device space's `place` on the X screen's area, and `picture` brought to that size
    // (the nearest pixel, so that key-coloured pixels stay so): what an X window there shows.
    raster::Rect ToArea(const raster::Rect& place) const;
    raster::Bitmap ShrunkToArea(const raster::Bitmap& picture, const raster::Rect& place) const;

    // Runs once when the compositor refuses the overlay, with the reason.
    std::function<void(const std::string&)> onFailed;

private:
    void Fail(const std::string& why);

    x11::XDisplay* display_;
    std::unique_ptr<wayland::LensOverlay> overlay_;
    bool failed_ = false;
    raster::Rect area_ {};
    // The outputs' box in the layout's units, its device pixels per unit and X's, in 1/120ths.
    raster::Rect units_ {};
    capture::Magnification magnification_;
    std::int64_t scale120_ = 120;
    std::int64_t xPerUnit120_ = 120;
    raster::Bitmap pixels_;
    std::optional<raster::Surface> surface_;
    struct View {
        View(std::int64_t scale, int width, int height)
            : scale120(scale)
            , pixels(width, height, raster::PixelFormat::Bgrx32)
            , surface(pixels)
        {
        }
        std::int64_t scale120;
        raster::Bitmap pixels;
        raster::Surface surface;
    };
    // Each its own allocation, so that its surface's reference to its pixels stays put.
    std::vector<std::unique_ptr<View>> views_;
    std::optional<x11::InputCover> cover_;
};

} // namespace lupix::app
