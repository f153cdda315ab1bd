/*
 * Serves a soak run from a bitmap in memory that starts as ScreenPicture's pattern. Frames drawn
 * through the acquired surface land in that bitmap at once, so Present has nothing to do. A
 * snapshot is a clone handed over before RequestSnapshot returns, and PixelsDifferingFrom later
 * compares the bitmap with such a copy.
 */
#pragma once

#include "ScreenPicture.h"
#include "Soak.h"

#include <cstring>
#include <memory>

namespace lupix::soak {

// The screen as one bitmap that the lens draws into directly: the raster layer alone, with
// nothing between a frame and the pixels.
class RasterScreen : public SoakScreen {
public:
    RasterScreen(int width, int height)
        : screen_(ScreenPicture(width, height))
    {
    }

    raster::Surface& AcquireScreenSurface() override
    {
        // The reference handed out dies at the release or the next acquire.
        surface_ = std::make_unique<raster::Surface>(screen_);
        return *surface_;
    }
    void ReleaseScreenSurface() override { surface_.reset(); }
    void Present(const raster::Region&) override { }
    void RequestSnapshot(lupix::lens::SnapshotDone done) override { done({ screen_.Clone(), {}, {} }); }

    int Width() const override { return screen_.Width(); }
    int Height() const override { return screen_.Height(); }
    std::int64_t PixelsDifferingFrom(const raster::Bitmap& snapshot) override
    {
        if (snapshot.Width() != screen_.Width() || snapshot.Height() != screen_.Height())
            return std::int64_t { screen_.Width() } * screen_.Height();
        std::int64_t differing = 0;
        for (int y = 0; y < screen_.Height(); ++y) {
            const std::uint8_t* a = screen_.ScanLine(y);
            const std::uint8_t* b = snapshot.ScanLine(y);
            // Compares three of the four bytes; the last carries no colour.
            for (int x = 0; x < screen_.Width(); ++x)
                differing += std::memcmp(a + 4 * x, b + 4 * x, 3) != 0;
        }
        return differing;
    }

private:
    raster::Bitmap screen_;
    std::unique_ptr<raster::Surface> surface_;
};

} // namespace lupix::soak
