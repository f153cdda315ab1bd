#include "X11Desktop.h"

#include "lens/KORAzoomform.h"
#include "x11/Monitors.h"
#include "x11/Pointer.h"

#include <cstdio>
#include <stdexcept>

namespace lupix::app {

namespace {

// The main window's opacity during a drag: 10 of 255.
constexpr double kDragOpacity = 10.0 / 255.0;

// `picture` (at `place` on the screen) with the snapshot's own pixels wherever it has the key
// colour: what a shaped window would let show through, for compositors that ignore shapes.
raster::Bitmap WithSnapshotForKey(
    const raster::Bitmap& picture, const raster::Rect& place, const raster::Bitmap& snapshot)
{
    raster::Bitmap filled(picture.Width(), picture.Height(), raster::PixelFormat::Bgrx32);
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = filled.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            raster::ColorRef colour = picture.PixelColor(x, y);
            const raster::Point onScreen { place.left + x, place.top + y };
            if (colour == lens::kPermaKeyColor && snapshot.Bounds().Contains(onScreen))
                colour = snapshot.PixelColor(onScreen.x, onScreen.y);
            row[4 * x] = colour.blue;
            row[4 * x + 1] = colour.green;
            row[4 * x + 2] = colour.red;
        }
    }
    return filled;
}

// An X compositor paints the screen again some time after a window goes: until it has, the
// root still holds the perma window. Asked again every 10 ms, for half a second at most.
constexpr int kRootAttempts = 50;
constexpr std::chrono::milliseconds kRootRetryDelay { 10 };

std::vector<capture::SnapshotPolicy::Way> WaysOf(
    std::vector<capture::SnapshotPolicy::Way> compositorWays, x11::RootCapture& root)
{
    if (!compositorWays.empty())
        return compositorWays;
    return { { &root, "the X server", std::nullopt, kRootAttempts, kRootRetryDelay } };
}

} // namespace

X11Desktop::X11Desktop(x11::XDisplay* display, MainWindow& main, x11::PermaWindow& perma,
    std::vector<capture::SnapshotPolicy::Way> compositorWays, std::unique_ptr<wayland::LensOverlay> overlay)
    : display_(display)
    , main_(main)
    , perma_(perma)
    , fromCompositor_(!compositorWays.empty())
    , screen_(display, fromCompositor_ ? x11::LensWindow::Look::Whole : x11::LensWindow::Look::Shaped)
    , overlay_(display, std::move(overlay))
    , snapshots_(
          WaysOf(std::move(compositorWays), rootCapture_), scheduler_, [display] { return x11::Monitors(display); })
{
    overlay_.onFailed = [](const std::string& why) {
        std::fprintf(stderr, "lupix: the lens is shown in X windows from now on: %s.\n", why.c_str());
    };
}

void X11Desktop::ReadLayout()
{
    // The monitors as they are now: one added, removed or moved since the last drag counts.
    monitors_ = x11::Monitors(display_);
    area_ = {};
    for (const raster::Rect& monitor : monitors_)
        area_ = raster::Union(area_, monitor);
}

raster::Surface& X11Desktop::AcquireScreenSurface()
{
    ReadLayout();
    if (raster::Surface* device = overlay_.Acquire(area_)) {
        onOverlay_ = true;
        return *device;
    }
    onOverlay_ = false;
    return screen_.Acquire(area_);
}

void X11Desktop::ReleaseScreenSurface()
{
    if (onOverlay_)
        overlay_.Release();
    else
        screen_.Release();
}

void X11Desktop::Present(const raster::Region& shape)
{
    if (testFaults_.PresentFails())
        throw std::runtime_error("Lupix could not show the lens (a failure the tests asked for).");
    if (onOverlay_)
        overlay_.Present(shape);
    else
        screen_.Present(shape);
}

void X11Desktop::RequestSnapshot(lens::SnapshotDone done)
{
    // Nothing of Lupix's belongs in the picture.
    perma_.Hide();
    overlay_.HideKept();
    if (onOverlay_)
        overlay_.HideLens();
    else if (fromCompositor_)
        screen_.HideWindow();
    else if (!screen_.Held())
        AcquireScreenSurface();
    requesting_ = true;
    snapshots_.Request([this, done = std::move(done)](
                           capture::SnapshotPolicy::Result result) { SnapshotTaken(std::move(result), done); },
        onOverlay_ ? overlay_.Magnification() : capture::Magnification {});
    requesting_ = false;
}

void X11Desktop::SnapshotTaken(capture::SnapshotPolicy::Result result, const lens::SnapshotDone& done)
{
    lens::SnapshotAnswer answer;
    if (result.Succeeded()) {
        // The X server's picture was read into the screen surface; a compositor's is put there.
        if (onOverlay_)
            answer.views = overlay_.Load(result.screen);
        else if (fromCompositor_)
            screen_.Load(result.screen);
        answer.snapshot = std::move(result.screen);
    } else {
        answer.failure = std::move(result.failure);
    }
    if (requesting_)
        done(std::move(answer));
    else
        main_.Run([&done, &answer] { done(std::move(answer)); });
}

// Qt's scale of the screen the main window is on. Under Wayland the X screen's pixels are
// Xwayland's, whose scale the compositor knows better than Xft.dpi does: there the lens is drawn
// at the overlay's device pixels, or at the scale where the pointer is, at the press on the main
// window.
lens::DeviceScale X11Desktop::Scale() const
{
    if (onOverlay_)
        return overlay_.Scale();
    if (!fromCompositor_)
        return lens::DeviceScale::OfRatio(main_.devicePixelRatioF());
    return sessionScale ? sessionScale(x11::PointerPosition(display_)) : lens::DeviceScale {};
}

std::vector<lens::ExtraView> X11Desktop::ExtraViews()
{
    return onOverlay_ ? overlay_.Views() : std::vector<lens::ExtraView> {};
}

void X11Desktop::PresentView(std::size_t view, const raster::Region& shape)
{
    if (onOverlay_)
        overlay_.PresentView(view, shape);
}

raster::Point X11Desktop::PointerPosition()
{
    const raster::Point position = x11::PointerPosition(display_);
    const raster::Point onArea { position.x - area_.left, position.y - area_.top };
    return onOverlay_ ? overlay_.ToDevice(onArea) : onArea;
}

// The keyboard too: while the lens is up its keys are the lens's controls, and nothing below
// the lens gets them.
void X11Desktop::GrabPointer()
{
    if (main_.isVisible() && !main_.isMinimized()) {
        captured_ = &main_;
    } else {
        inputStandIn_.show();
        captured_ = &inputStandIn_;
    }
    captured_->grabMouse();
    captured_->grabKeyboard();
}

void X11Desktop::ReleasePointer()
{
    if (captured_ == nullptr)
        return;
    captured_->releaseKeyboard();
    captured_->releaseMouse();
    if (captured_ == &inputStandIn_)
        inputStandIn_.hide();
    captured_ = nullptr;
}

void X11Desktop::SetMainWindowFaint(bool on) { main_.setWindowOpacity(on ? kDragOpacity : 1.0); }

void X11Desktop::SetPointerHidden(bool hidden) { main_.SetCursorHidden(hidden); }

void X11Desktop::ShowPermaWindow(
    const raster::Rect& place, const raster::Bitmap& picture, const raster::Bitmap& FrozenScreen)
{
    const auto onRoot = [this](const raster::Rect& onArea) {
        return raster::Rect { onArea.left + area_.left, onArea.top + area_.top, onArea.right + area_.left,
            onArea.bottom + area_.top };
    };
    if (onOverlay_) {
        // The overlay shows the kept lens at device pixels; the perma window under it, the same
        // at the X screen's, takes the clicks and the keys.
        const raster::Bitmap filled = WithSnapshotForKey(picture, place, FrozenScreen);
        overlay_.ShowKept(place, filled);
        perma_.ShowPicture(onRoot(overlay_.ToArea(place)), overlay_.ShrunkToArea(filled, place));
    } else if (fromCompositor_) {
        perma_.ShowPicture(onRoot(place), WithSnapshotForKey(picture, place, FrozenScreen));
    } else {
        perma_.ShowPicture(onRoot(place), picture);
    }
    snapshots_.PermaPictureShown({ place, picture.Clone(), lens::kPermaKeyColor });
}

void X11Desktop::HidePermaWindow()
{
    perma_.Hide();
    overlay_.HideKept();
}

bool X11Desktop::PermaWindowVisible() const { return perma_.Visible(); }

} // namespace lupix::app
