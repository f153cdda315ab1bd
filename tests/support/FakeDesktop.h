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
class FakeDesktop : public lupix::Desktop {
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

    gdi::Surface& GetScreenDC() override
    {
        log.push_back("GetScreenDC");
        MayFail("GetScreenDC");
        surfaceBitmap_ = screen.Clone();
        surface_ = std::make_unique<gdi::Surface>(surfaceBitmap_);
        shown_.reset();
        return *surface_;
    }
    void ReleaseScreenDC() override
    {
        log.push_back("ReleaseScreenDC");
        releasedSurface = surfaceBitmap_.Clone();
        surface_.reset();
        shown_.reset();
    }
    void Present(const gdi::Region& shape) override
    {
        MayFail("Present");
        shown_ = shape;
        shownPixels_ = surfaceBitmap_.Clone();
    }
    void RequestSnapshot(lupix::SnapshotDone done) override
    {
        log.push_back(permaVisible ? "Capture with the perma window shown" : "Capture");
        MayFail("Capture");
        if (answersAtOnce)
            done({ Visible(), {} });
        else
            requests.push_back({ Visible(), std::move(done) });
    }
    // Answers the `index`th request not yet answered with the screen as it was when asked, or
    // with `failure`.
    void Answer(std::size_t index = 0, const std::string& failure = {})
    {
        Request request = std::move(requests.at(index));
        requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(index));
        if (failure.empty())
            request.done({ std::move(request.screen), {} });
        else
            request.done({ {}, failure });
    }
    gdi::Point GetCursorPos() override { return cursor; }
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    void SetAlphaBlend(bool on) override { alphaBlend = on; }
    void SetCursorHidden(bool hidden) override { cursorHidden = hidden; }
    void ShowPermaWindow(const gdi::Rect& place, const gdi::Bitmap& picture) override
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
    gdi::Bitmap Visible() const
    {
        gdi::Bitmap visible = screen.Clone();
        if (shown_) {
            gdi::Surface surface(visible);
            gdi::SelectObject(surface, *shown_);
            gdi::BitBlt(surface, 0, 0, visible.Width(), visible.Height(), shownPixels_, 0, 0, gdi::SRCCOPY);
        }
        return visible;
    }
    bool Holding() const { return surface_ != nullptr; }

    struct Request {
        gdi::Bitmap screen;
        lupix::SnapshotDone done;
    };

    gdi::Bitmap screen;
    bool answersAtOnce = true;
    std::vector<Request> requests;
    gdi::Point cursor {};
    bool captured = false;
    bool alphaBlend = false;
    bool cursorHidden = false;
    bool permaVisible = false;
    gdi::Rect permaPlace {};
    gdi::Bitmap permaPicture;
    std::vector<std::string> log;
    std::optional<Fault> fault;
    // The screen surface's pixels when it was last released.
    gdi::Bitmap releasedSurface;

private:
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

    gdi::Bitmap surfaceBitmap_;
    std::unique_ptr<gdi::Surface> surface_;
    std::optional<gdi::Region> shown_;
    gdi::Bitmap shownPixels_;
};

} // namespace testing_support
