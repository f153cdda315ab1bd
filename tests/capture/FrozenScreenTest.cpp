// The monitors' pictures composed once into the frozen screen: layouts in pixels and in scaled
// units, monitors at different scales, the gaps, one monitor taken over as it is, and pictures
// that cannot be composed.
#include "capture/FrozenScreen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lupix::capture {
namespace {

// A picture whose pixel (x, y) has red `tag`, green x and blue y.
raster::Bitmap Tagged(int width, int height, std::uint8_t tag)
{
    raster::Bitmap picture(width, height, raster::PixelFormat::Bgrx32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.ScanLine(y) + 4 * x;
            pixel[0] = std::uint8_t(y);
            pixel[1] = std::uint8_t(x);
            pixel[2] = tag;
            pixel[3] = 0xFF;
        }
    return picture;
}

raster::ColorRef TagAt(std::uint8_t tag, int x, int y) { return { tag, std::uint8_t(x), std::uint8_t(y) }; }

std::vector<MonitorPicture> Monitors(std::vector<std::pair<raster::Bitmap, raster::Rect>> pictures)
{
    std::vector<MonitorPicture> monitors;
    for (auto& [pixels, place] : pictures)
        monitors.push_back({ std::move(pixels), place });
    return monitors;
}

TEST(FrozenScreen, MonitorsLaidOutInPixelsLieSideBySideWithTheGapsBlack)
{
    std::vector<std::pair<raster::Bitmap, raster::Rect>> pictures;
    pictures.emplace_back(Tagged(3, 2, 1), raster::Rect { 0, 0, 3, 2 });
    pictures.emplace_back(Tagged(2, 3, 2), raster::Rect { 3, 0, 5, 3 });
    const raster::Bitmap screen = ComposeFrozenScreen(Monitors(std::move(pictures)), 5, 3);
    ASSERT_EQ(screen.Width(), 5);
    ASSERT_EQ(screen.Height(), 3);
    EXPECT_EQ(screen.PixelColor(2, 1), TagAt(1, 2, 1));
    EXPECT_EQ(screen.PixelColor(3, 0), TagAt(2, 0, 0));
    EXPECT_EQ(screen.PixelColor(4, 2), TagAt(2, 1, 2));
    EXPECT_EQ(screen.PixelColor(0, 2), (raster::ColorRef { 0, 0, 0 })) << "below the shorter monitor";
}

// GNOME's scaled layout: a monitor at scale 1 (2 x 2 pixels, 2 x 2 units) beside one at scale 2
// (4 x 4 pixels in 2 x 2 units), on an X screen at the layout's own units and on one at twice
// them (Xwayland scaled natively).
TEST(FrozenScreen, AScaledLayoutLandsOnTheScreensPixels)
{
    const auto scaledLayout = [] {
        std::vector<std::pair<raster::Bitmap, raster::Rect>> pictures;
        pictures.emplace_back(Tagged(2, 2, 1), raster::Rect { 0, 0, 2, 2 });
        pictures.emplace_back(Tagged(4, 4, 2), raster::Rect { 2, 0, 4, 2 });
        return Monitors(std::move(pictures));
    };
    const raster::Bitmap sharp = ComposeFrozenScreen(scaledLayout(), 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(sharp.PixelColor(x, y), TagAt(1, x / 2, y / 2)) << "enlarged, at " << x << ", " << y;
            EXPECT_EQ(sharp.PixelColor(4 + x, y), TagAt(2, x, y)) << "as it is, at " << 4 + x << ", " << y;
        }
    const raster::Bitmap plain = ComposeFrozenScreen(scaledLayout(), 4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(plain.PixelColor(x, y), TagAt(1, x, y)) << "as it is, at " << x << ", " << y;
            // The mean of each 2 x 2 square: green 2x + 0.5 and blue 2y + 0.5, rounded half up.
            EXPECT_EQ(plain.PixelColor(2 + x, y), TagAt(2, 2 * x + 1, 2 * y + 1)) << "averaged, at " << 2 + x;
        }
}

TEST(FrozenScreen, OneMonitorThatIsTheScreenIsTakenOverWithoutACopy)
{
    raster::Bitmap picture = Tagged(4, 2, 1);
    const std::uint8_t* pixels = picture.ScanLine(0);
    std::vector<MonitorPicture> one;
    // Its place in any units: a monitor away from the layout's origin, or at scale 2.
    one.push_back({ std::move(picture), { 5, 3, 7, 4 } });
    const raster::Bitmap screen = ComposeFrozenScreen(std::move(one), 4, 2);
    EXPECT_EQ(screen.ScanLine(0), pixels);
    EXPECT_EQ(screen.PixelColor(3, 1), TagAt(1, 3, 1));
}

TEST(FrozenScreen, PicturesThatCannotBeComposedAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::pair<raster::Bitmap, raster::Rect>> (*pictures)();
        int width;
        int height;
    };
    const Case cases[] = {
        { "no monitor", [] { return std::vector<std::pair<raster::Bitmap, raster::Rect>> {}; }, 4, 2 },
        { "an empty place",
            [] {
                std::vector<std::pair<raster::Bitmap, raster::Rect>> pictures;
                pictures.emplace_back(Tagged(4, 2, 1), raster::Rect { 0, 0, 0, 2 });
                pictures.emplace_back(Tagged(4, 2, 1), raster::Rect { 0, 0, 4, 2 });
                return pictures;
            },
            4, 2 },
        { "an empty picture",
            [] {
                std::vector<std::pair<raster::Bitmap, raster::Rect>> pictures;
                pictures.emplace_back(raster::Bitmap {}, raster::Rect { 0, 0, 4, 2 });
                return pictures;
            },
            4, 2 },
        { "another pixel format",
            [] {
                std::vector<std::pair<raster::Bitmap, raster::Rect>> pictures;
                pictures.emplace_back(raster::Bitmap(4, 2, raster::PixelFormat::Bgr24), raster::Rect { 0, 0, 4, 2 });
                return pictures;
            },
            4, 2 },
        { "no screen",
            [] {
                std::vector<std::pair<raster::Bitmap, raster::Rect>> pictures;
                pictures.emplace_back(Tagged(4, 2, 1), raster::Rect { 0, 0, 4, 2 });
                return pictures;
            },
            0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ComposeFrozenScreen(Monitors(c.pictures()), c.width, c.height), std::invalid_argument);
    }
}

TEST(FrozenScreen, WhatNoMonitorShowsIsBlackened)
{
    raster::Bitmap screen = Tagged(6, 3, 9);
    const raster::Rect shown[] = { { 0, 0, 3, 3 }, { 3, 0, 6, 2 } };
    BlackenOutside(screen, shown);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool seen = x < 3 || y < 2;
            EXPECT_EQ(screen.PixelColor(x, y), (seen ? TagAt(9, x, y) : raster::ColorRef { 0, 0, 0 }))
                << "at " << x << ", " << y;
        }
}

} // namespace
} // namespace lupix::capture
