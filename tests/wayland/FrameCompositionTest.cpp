// The screen casts' pictures of the monitors laid out as the screen: in a layout of pixels, and
// in one of scaled units, where a monitor at scale 2 has twice as many pixels as its place.
#include "wayland/FrameComposition.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lupix::wayland {
namespace {

// A picture whose pixel (x, y) is 0xFFRRGGBB with red `tag`, green x and blue y.
VideoFrame Tagged(int width, int height, std::uint8_t tag)
{
    VideoFrame frame { width, height, {} };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.pixels.push_back(0xFF000000u | std::uint32_t(tag) << 16 | std::uint32_t(x) << 8 | std::uint32_t(y));
    return frame;
}

lupix::raster::ColorRef TagAt(std::uint8_t tag, int x, int y) { return { tag, std::uint8_t(x), std::uint8_t(y) }; }

TEST(FrameComposition, MonitorsLaidOutInPixelsLieSideBySideAsTheyAre)
{
    const VideoFrame left = Tagged(3, 2, 1);
    const VideoFrame right = Tagged(2, 3, 2);
    // The second one's size not given: its picture's own.
    const std::vector<PlacedFrame> placed = { { &left, { 0, 0 }, 3, 2 }, { &right, { 3, 0 }, 0, 0 } };
    const lupix::raster::Bitmap screen = ComposeFrames(placed);
    ASSERT_EQ(screen.Width(), 5);
    ASSERT_EQ(screen.Height(), 3);
    EXPECT_EQ(screen.PixelColor(2, 1), TagAt(1, 2, 1));
    EXPECT_EQ(screen.PixelColor(3, 0), TagAt(2, 0, 0));
    EXPECT_EQ(screen.PixelColor(4, 2), TagAt(2, 1, 2));
    // Below the shorter monitor no monitor lies.
    EXPECT_EQ(screen.PixelColor(0, 2), (lupix::raster::ColorRef { 0, 0, 0 }));
}

TEST(FrameComposition, AScaledLayoutKeepsEveryPixelOfTheSharpestMonitor)
{
    // GNOME's scaled layout: a monitor at scale 1 (2 x 2 pixels, 2 x 2 units) beside one at
    // scale 2 (4 x 4 pixels in 2 x 2 units). The screen is the layout at scale 2.
    const VideoFrame plain = Tagged(2, 2, 1);
    const VideoFrame sharp = Tagged(4, 4, 2);
    const std::vector<PlacedFrame> placed = { { &plain, { 0, 0 }, 2, 2 }, { &sharp, { 2, 0 }, 2, 2 } };
    const lupix::raster::Bitmap screen = ComposeFrames(placed);
    ASSERT_EQ(screen.Width(), 8);
    ASSERT_EQ(screen.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(screen.PixelColor(x, y), TagAt(1, x / 2, y / 2)) << "enlarged, at " << x << ", " << y;
            EXPECT_EQ(screen.PixelColor(4 + x, y), TagAt(2, x, y)) << "as it is, at " << 4 + x << ", " << y;
        }
}

TEST(FrameComposition, OneMonitorAtAnyScaleIsItsPictureAsItIs)
{
    const VideoFrame frame = Tagged(4, 2, 1);
    const struct {
        const char* name;
        PlacedFrame placed;
        bool asItIs;
    } cases[] = {
        { "no size given", { &frame, { 0, 0 }, 0, 0 }, true },
        { "scale 1, away from the origin", { &frame, { 5, 3 }, 4, 2 }, true },
        { "scale 2", { &frame, { 0, 0 }, 2, 1 }, true },
        { "wider than its picture's shape", { &frame, { 0, 0 }, 4, 1 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComposesAsItIs({ &c.placed, 1 }), c.asItIs);
        // Whichever way, the screen is the same.
        if (c.asItIs) {
            const lupix::raster::Bitmap screen = ComposeFrames({ &c.placed, 1 });
            ASSERT_EQ(screen.Width(), 4);
            ASSERT_EQ(screen.Height(), 2);
            EXPECT_EQ(screen.PixelColor(3, 1), TagAt(1, 3, 1));
        }
    }
    const std::vector<PlacedFrame> two = { { &frame, { 0, 0 }, 4, 2 }, { &frame, { 4, 0 }, 4, 2 } };
    EXPECT_FALSE(ComposesAsItIs(two));
}

TEST(FrameComposition, NoMonitorOrAPlaceOfNoSizeIsRefused)
{
    EXPECT_THROW(ComposeFrames({}), std::invalid_argument);
    const std::vector<PlacedFrame> noPicture = { { nullptr, { 0, 0 }, 2, 2 } };
    EXPECT_THROW(ComposeFrames(noPicture), std::invalid_argument);
    const VideoFrame empty;
    const std::vector<PlacedFrame> noPixels = { { &empty, { 0, 0 }, 0, 0 } };
    EXPECT_THROW(ComposeFrames(noPixels), std::invalid_argument);
}

} // namespace
} // namespace lupix::wayland
