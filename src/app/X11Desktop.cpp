#include "X11Desktop.h"

#include "desktop/QtBitmap.h"
#include "lens/KORAzoomform.h"
#include "x11/Monitors.h"
#include "x11/Pointer.h"

#include <QThread>
#include <QTimer>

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

// A compositor takes a frame or two to take the perma window off the screen; a picture that
// still shows it is asked for again, a few times.
constexpr int kCompositorAttempts = 4;

} // namespace

X11Desktop::X11Desktop(
    x11::XDisplay* display, MainWindow& main, x11::PermaWindow& perma, wayland::ScreenCapture* compositor)
    : display_(display)
    , main_(main)
    , perma_(perma)
    , screen_(display, compositor != nullptr ? x11::LensWindow::Look::Whole : x11::LensWindow::Look::Shaped)
    , compositor_(compositor)
{
}

void X11Desktop::ReadLayout()
{
    // The monitors as they are now: one added, removed or moved since the last drag counts.
    monitors_ = x11::Monitors(display_);
    area_ = {};
    for (const raster::Rect& monitor : monitors_)
        area_ = raster::Union(area_, monitor);
}

raster::Surface& X11Desktop::GetScreenDC()
{
    ReadLayout();
    return screen_.Acquire(area_);
}

void X11Desktop::ReleaseScreenDC() { screen_.Release(); }

void X11Desktop::Present(const raster::Region& shape)
{
    if (testFaults_.PresentFails())
        throw std::runtime_error("Lupix could not show the lens (a failure the tests asked for).");
    screen_.Present(shape);
}

void X11Desktop::RequestSnapshot(lens::SnapshotDone done)
{
    if (compositor_ == nullptr) {
        done(lens::SnapshotAnswer { CaptureXScreen(), {} });
        return;
    }
    snapshotDone_ = std::move(done);
    attempts_ = 0;
    // Nothing of Lupix's belongs in the compositor's picture.
    perma_.Hide();
    screen_.HideWindow();
    if (asking_)
        askAgain_ = true;
    else
        AskCompositor();
}

void X11Desktop::AskCompositor()
{
    asking_ = true;
    ++attempts_;
    compositor_->Request([this](wayland::CaptureResult result) {
        // The answer may come from inside the request; the rest waits for the event loop.
        QTimer::singleShot(
            0, &main_, [this, result = std::move(result)]() mutable { CompositorAnswered(std::move(result)); });
    });
}

void X11Desktop::CompositorAnswered(wayland::CaptureResult result)
{
    asking_ = false;
    if (askAgain_) {
        // The picture was asked for before the latest request, and may be older than its press.
        askAgain_ = false;
        AskCompositor();
        return;
    }
    lens::SnapshotAnswer answer;
    if (result.Succeeded()) {
        const raster::Rect heldArea = area_;
        ReadLayout();
        raster::Bitmap snapshot = FromCompositorPicture(result.picture);
        if (ShowsPermaPicture(snapshot) && attempts_ < kCompositorAttempts) {
            AskCompositor();
            return;
        }
        if (area_ != heldArea) {
            answer.failure = "the monitors changed while it was being captured; press again";
        } else {
            screen_.Load(snapshot);
            permaPicture_ = raster::Bitmap {};
            lastSnapshot_ = snapshot.Clone();
            answer.snapshot = std::move(snapshot);
        }
    } else {
        answer.failure = result.failure;
    }
    const lens::SnapshotDone done = std::move(snapshotDone_);
    snapshotDone_ = nullptr;
    if (done)
        main_.Run([&done, &answer] { done(std::move(answer)); });
}

raster::Bitmap X11Desktop::FromCompositorPicture(const QImage& picture) const
{
    const QSize size(area_.Width(), area_.Height());
    // At a scale other than 1 the compositor's picture has more pixels than Xwayland's screen;
    // brought to the screen's size, everything stays in its place.
    raster::Bitmap snapshot = desktop::FromQImage(
        picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    BlackenOutsideMonitors(snapshot);
    return snapshot;
}

raster::Bitmap X11Desktop::CaptureXScreen()
{
    if (!screen_.Held())
        GetScreenDC();
    if (perma_.Visible())
        perma_.Hide();
    raster::Bitmap snapshot = screen_.Capture();
    // A compositor paints the screen again some time after a window goes: until it has, the
    // picture still holds the perma window.
    for (int attempt = 0; attempt < 50 && ShowsPermaPicture(snapshot); ++attempt) {
        QThread::msleep(10);
        snapshot = screen_.Capture();
    }
    permaPicture_ = raster::Bitmap {};
    BlackenOutsideMonitors(snapshot);
    return snapshot;
}

void X11Desktop::BlackenOutsideMonitors(raster::Bitmap& snapshot) const
{
    raster::Region shown;
    for (const raster::Rect& monitor : monitors_)
        shown = raster::Combine(shown,
            raster::Region({ monitor.left - area_.left, monitor.top - area_.top, monitor.right - area_.left,
                monitor.bottom - area_.top }),
            raster::RGN_OR);
    const raster::Region unseen = raster::Combine(raster::Region(snapshot.Bounds()), shown, raster::RGN_DIFF);
    raster::Surface surface(snapshot);
    raster::SelectClipRgn(surface, &unseen);
    raster::FillRect(surface, snapshot.Bounds(), raster::Brush { raster::Brush::Style::Solid, { 0, 0, 0 } });
}

bool X11Desktop::ShowsPermaPicture(const raster::Bitmap& snapshot) const
{
    if (permaPicture_.Width() == 0)
        return false;
    int visible = 0;
    int same = 0;
    for (int y = 0; y < permaPicture_.Height(); y += 3) {
        for (int x = 0; x < permaPicture_.Width(); x += 3) {
            const raster::ColorRef colour = permaPicture_.PixelColor(x, y);
            const raster::Point onScreen { permaPlace_.left + x, permaPlace_.top + y };
            if (colour == lens::kPermaKeyColor || !snapshot.Bounds().Contains(onScreen))
                continue;
            ++visible;
            same += snapshot.PixelColor(onScreen.x, onScreen.y) == colour ? 1 : 0;
        }
    }
    return visible > 0 && same * 10 > visible * 9;
}

raster::Point X11Desktop::GetCursorPos()
{
    const raster::Point position = x11::PointerPosition(display_);
    return { position.x - area_.left, position.y - area_.top };
}

// The keyboard too: while the lens is up its keys are the lens's controls, and nothing below
// the lens gets them.
void X11Desktop::SetCapture()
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

void X11Desktop::ReleaseCapture()
{
    if (captured_ == nullptr)
        return;
    captured_->releaseKeyboard();
    captured_->releaseMouse();
    if (captured_ == &inputStandIn_)
        inputStandIn_.hide();
    captured_ = nullptr;
}

void X11Desktop::SetAlphaBlend(bool on) { main_.setWindowOpacity(on ? kDragOpacity : 1.0); }

void X11Desktop::SetCursorHidden(bool hidden) { main_.SetCursorHidden(hidden); }

void X11Desktop::ShowPermaWindow(const raster::Rect& place, const raster::Bitmap& picture)
{
    const raster::Rect onRoot { place.left + area_.left, place.top + area_.top, place.right + area_.left,
        place.bottom + area_.top };
    if (compositor_ != nullptr) {
        perma_.ShowPicture(onRoot, WithSnapshotForKey(picture, place, lastSnapshot_));
    } else {
        perma_.ShowPicture(onRoot, picture);
    }
    permaPlace_ = place;
    permaPicture_ = picture.Clone();
}

void X11Desktop::HidePermaWindow() { perma_.Hide(); }

bool X11Desktop::PermaWindowVisible() const { return perma_.Visible(); }

} // namespace lupix::app
