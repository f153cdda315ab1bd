// The outputs' device space, and an output's pixels taken from it: the layout's rounding at
// fractional scales, and the mean where an output has fewer pixels than the space.
#include "wayland/DeviceSpace.h"
#include "wayland/OutputPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace e2e {
namespace {

using lupix::raster::Rect;
using lupix::wayland::DeviceSpace;
using lupix::wayland::OutputDevice;

TEST(DeviceSpace, TheSharpestOutputsScaleWithEachEdgeRoundedOnItsOwn)
{
    struct Case {
        const char* name;
        std::vector<OutputDevice> outputs;
        std::int64_t scale120;
        int width, height;
        std::vector<DeviceSpace::Output> laid;
    };
    const Case cases[] = {
        { "1.5: 853 units of 1280 pixels", { { { 0, 0, 853, 480 }, 1280, 720 } }, 180, 1280, 720,
            { { { 0, 0, 853, 480 }, { 0, 0, 1280, 720 }, 180 } } },
        { "1 beside 2", { { { 0, 0, 640, 720 }, 640, 720 }, { { 640, 0, 960, 360 }, 640, 720 } }, 240, 1920, 1440,
            { { { 0, 0, 640, 720 }, { 0, 0, 1280, 1440 }, 120 },
                { { 640, 0, 960, 360 }, { 1280, 0, 1920, 720 }, 240 } } },
        { "1.25 left of 1.5, off the origin",
            { { { -1024, 100, 0, 676 }, 1280, 720 }, { { 0, 0, 853, 480 }, 1280, 720 } }, 180, 2816, 1014,
            { { { -1024, 100, 0, 676 }, { 0, 150, 1536, 1014 }, 150 },
                { { 0, 0, 853, 480 }, { 1536, 0, 2816, 720 }, 180 } } },
        { "no output", {}, 120, 0, 0, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const DeviceSpace space = lupix::wayland::LayDeviceSpace(test.outputs);
        EXPECT_EQ(space.scale120, test.scale120);
        EXPECT_EQ(space.width, test.width);
        EXPECT_EQ(space.height, test.height);
        EXPECT_EQ(space.outputs, test.laid);
    }
}

TEST(OutputPixels, AnOutputAtHalfTheSpacesScaleTakesTheMeanOfEachTwoByTwo)
{
    // A space of 4 x 2 whose right half (2 x 2) is an output at half its scale: one pixel.
    lupix::raster::Bitmap space(4, 2, lupix::raster::PixelFormat::Bgrx32);
    const std::uint8_t values[2][4] = { { 9, 9, 10, 20 }, { 9, 9, 31, 0 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                space.ScanLine(y)[4 * x + c] = values[y][x];
    const lupix::wayland::OutputPixels pixels { { 2, 0, 4, 2 }, 1, 1, false };
    EXPECT_EQ(pixels.BufferPart({ 0, 0, 2, 2 }), Rect {});
    EXPECT_EQ(pixels.BufferPart({ 3, 1, 4, 2 }), (Rect { 0, 0, 1, 1 }));
    std::uint8_t out[4] = {};
    pixels.Write(space, out, 4, { 0, 0, 1, 1 });
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(out[c], 15) << "channel " << c; // (10 + 20 + 31 + 0 + 2) / 4
}

} // namespace
} // namespace e2e
