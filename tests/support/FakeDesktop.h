#pragma once

#include "lens/Desktop.h"
#include "support/Snapshot.h"

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A desktop whose screen is a bitmap. What the screen surface presents shows over the screen
// inside the shape it was presented with, as the desktop shell's lens window does; the log
// records the calls in order. A fault makes one call throw, as a desktop that runs out of
// memory or loses its window would. A snapshot comes at once, as on X11, or, as from a
// compositor, when the test answers the request (or never, when it does not).
class FakeDesktop : public lupix::lens::Desktop {
public:
    explicit FakeDesktop(int width = 64, int height = 48)
        : screen(TestSnapshot(width, height))
    {
    }

    // The `occurrence`th call of `call` (counted from 1) throws: std::bad_alloc when
    // `outOfMemory`, else a runtime error.
    struct Fault {
        std::string call;
        int occurrence = 1;
        bool outOfMemory = false;
    };

    lupix::raster::Surface& AcquireScreenSurface() override
    {
        log.push_back("AcquireScreenSurface");
        MayFail("AcquireScreenSurface");
        surfaceBitmap_ = screen.Clone();
        surface_ = std::make_unique<lupix::raster::Surface>(surfaceBitmap_);
        shown_.reset();
        if (extraView) {
            extraView->surfaceBitmap = extraView->screen.Clone();
            extraView->surface = std::make_unique<lupix::raster::Surface>(extraView->surfaceBitmap);
            extraView->shown.reset();
        }
        return *surface_;
    }
    void ReleaseScreenSurface() override
    {
        log.push_back("ReleaseScreenSurface");
        releasedSurface = surfaceBitmap_.Clone();
        surface_.reset();
        shown_.reset();
        if (extraView) {
            extraView->released = extraView->surfaceBitmap.Clone();
            extraView->surface.reset();
            extraView->shown.reset();
        }
    }
    void Present(const lupix::raster::Region& shape) override
    {
        MayFail("Present");
        shown_ = shape;
        shownPixels_ = surfaceBitmap_.Clone();
    }
    void RequestSnapshot(lupix::lens::SnapshotDone done) override
    {
        log.push_back(permaVisible ? "Capture with the perma window shown" : "Capture");
        MayFail("Capture");
        if (answersAtOnce)
            done({ Visible(), {}, VisibleViews() });
        else
            requests.push_back({ Visible(), std::move(done), VisibleViews() });
    }
    // Answers the `index`th request not yet answered with the screen as it was when asked, or
    // with `failure`.
    void Answer(std::size_t index = 0, const std::string& failure = {})
    {
        Request request = std::move(requests.at(index));
        requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(index));
        if (failure.empty())
            request.done({ std::move(request.screen), {}, std::move(request.views) });
        else
            request.done({ {}, failure, {} });
    }
    lupix::lens::DeviceScale Scale() const override { return scale; }
    std::vector<lupix::lens::ExtraView> ExtraViews() override
    {
        if (!extraView || extraView->surface == nullptr)
            return {};
        return { { extraView->surface.get(), extraView->scale, extraView->ratio } };
    }
    void PresentView(std::size_t view, const lupix::raster::Region& shape) override
    {
        MayFail("PresentView");
        if (!extraView || view != 0)
            throw std::logic_error("the lens presented a view the desktop does not have");
        extraView->shown = shape;
        extraView->shownPixels = extraView->surfaceBitmap.Clone();
    }
    lupix::raster::Point PointerPosition() override { return cursor; }
    void GrabPointer() override { captured = true; }
    void ReleasePointer() override { captured = false; }
    void SetMainWindowFaint(bool on) override { alphaBlend = on; }
    void SetPointerHidden(bool hidden) override { cursorHidden = hidden; }
    void ShowPermaWindow(
        const lupix::raster::Rect& place, const lupix::raster::Bitmap& picture, const lupix::raster::Bitmap&) override
    {
        log.push_back("ShowPermaWindow");
        MayFail("ShowPermaWindow");
        permaVisible = true;
        permaPlace = place;
        permaPicture = picture.Clone();
    }
    void HidePermaWindow() override
    {
        log.push_back("HidePermaWindow");
        permaVisible = false;
    }
    bool PermaWindowVisible() const override { return permaVisible; }

    // What a user sees: the screen, and over it what was last presented.
    lupix::raster::Bitmap Visible() const { return Overlaid(screen, shown_, shownPixels_); }
    bool Holding() const { return surface_ != nullptr; }

    // A second picture of the screen, at `scale`, which the lens is drawn on as well: the
    // screen's pixels brought to it by `ratio`, which the test gives as `screen`.
    struct View {
        lupix::raster::Bitmap screen;
        lupix::lens::DeviceScale scale;
        lupix::lens::ViewRatio ratio;
        lupix::raster::Bitmap surfaceBitmap;
        std::unique_ptr<lupix::raster::Surface> surface;
        std::optional<lupix::raster::Region> shown;
        lupix::raster::Bitmap shownPixels;
        lupix::raster::Bitmap released; // the surface's pixels when it was last released
    };
    // What a user sees of the extra view, as Visible() of the screen.
    lupix::raster::Bitmap VisibleView() const
    {
        if (!extraView)
            return {};
        return Overlaid(extraView->screen, extraView->shown, extraView->shownPixels);
    }
    std::vector<lupix::raster::Bitmap> VisibleViews() const
    {
        std::vector<lupix::raster::Bitmap> views;
        if (extraView)
            views.push_back(VisibleView());
        return views;
    }

    struct Request {
        lupix::raster::Bitmap screen;
        lupix::lens::SnapshotDone done;
        std::vector<lupix::raster::Bitmap> views;
    };

    lupix::raster::Bitmap screen;
    bool answersAtOnce = true;
    std::vector<Request> requests;
    lupix::raster::Point cursor {};
    lupix::lens::DeviceScale scale;
    bool captured = false;
    bool alphaBlend = false;
    bool cursorHidden = false;
    bool permaVisible = false;
    lupix::raster::Rect permaPlace {};
    lupix::raster::Bitmap permaPicture;
    std::vector<std::string> log;
    std::optional<Fault> fault;
    // The screen surface's pixels when it was last released.
    lupix::raster::Bitmap releasedSurface;
    std::optional<View> extraView;

private:
    // `under` with `pixels` over it inside `shape`.
    static lupix::raster::Bitmap Overlaid(const lupix::raster::Bitmap& under,
        const std::optional<lupix::raster::Region>& shape, const lupix::raster::Bitmap& pixels)
    {
        lupix::raster::Bitmap visible = under.Clone();
        if (shape) {
            lupix::raster::Surface surface(visible);
            lupix::raster::SelectObject(surface, *shape);
            lupix::raster::BitBlt(
                surface, 0, 0, visible.Width(), visible.Height(), pixels, 0, 0, lupix::raster::SRCCOPY);
        }
        return visible;
    }

    void MayFail(const std::string& call)
    {
        if (!fault || fault->call != call || --fault->occurrence > 0)
            return;
        const bool outOfMemory = fault->outOfMemory;
        fault.reset();
        if (outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error(call + " failed");
    }

    lupix::raster::Bitmap surfaceBitmap_;
    std::unique_ptr<lupix::raster::Surface> surface_;
    std::optional<lupix::raster::Region> shown_;
    lupix::raster::Bitmap shownPixels_;
};

} // namespace testing_support
