// The outputs' device space, and an output's pixels taken from it: the layout's rounding at
// fractional scales, the mean where an output has fewer pixels than the space, and the views
// at the lower outputs' scales.
#include "wayland/DeviceSpace.h"
#include "capture/FrozenScreen.h"
#include "imaging/AreaMean.h"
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

// Each scale below the sharpest gets a view of the whole box at that scale, and the frozen
// screen composed at the sharpest scale, brought to a view by its mean, holds the pixels of the
// outputs at the view's scale exactly as they gave them: at 1 beside 2, and at 1 and 1.5
// beside 3.
TEST(DeviceSpace, AViewAtAnOutputsScaleHoldsItsOwnPixelsOfTheFrozenScreen)
{
    struct Case {
        const char* name;
        std::vector<OutputDevice> outputs;
        std::vector<std::int64_t> lower;
    };
    const Case cases[] = {
        { "1 beside 2", { { { 0, 0, 40, 30 }, 40, 30 }, { { 40, 0, 60, 20 }, 40, 40 } }, { 120 } },
        { "1 and 1.5 beside 3",
            { { { 0, 0, 20, 20 }, 20, 20 }, { { 20, 0, 40, 20 }, 30, 30 }, { { 40, 0, 50, 10 }, 30, 30 } },
            { 180, 120 } },
        { "all at 2", { { { 0, 0, 10, 10 }, 20, 20 }, { { 10, 0, 20, 10 }, 20, 20 } }, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const DeviceSpace space = lupix::wayland::LayDeviceSpace(test.outputs);
        EXPECT_EQ(lupix::wayland::LowerScales(space), test.lower);
        std::vector<lupix::capture::MonitorPicture> pictures;
        for (std::size_t index = 0; index < test.outputs.size(); ++index) {
            const OutputDevice& output = test.outputs[index];
            lupix::raster::Bitmap pixels(output.deviceWidth, output.deviceHeight, lupix::raster::PixelFormat::Bgrx32);
            for (int y = 0; y < pixels.Height(); ++y)
                for (int x = 0; x < pixels.Width() * 4; ++x)
                    pixels.ScanLine(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13 + index * 50);
            pictures.push_back({ std::move(pixels), output.units });
        }
        std::vector<lupix::raster::Bitmap> own;
        for (const auto& picture : pictures)
            own.push_back(picture.pixels.Clone());
        const lupix::raster::Bitmap frozen
            = lupix::capture::ComposeFrozenScreen(std::move(pictures), space.width, space.height);
        for (const std::int64_t scale120 : test.lower) {
            SCOPED_TRACE(scale120);
            const DeviceSpace view = lupix::wayland::LayDeviceSpace(test.outputs, scale120);
            EXPECT_EQ(view.units, space.units);
            const lupix::raster::Bitmap mean = lupix::imaging::AreaMean(frozen, view.width, view.height);
            for (std::size_t index = 0; index < view.outputs.size(); ++index) {
                const DeviceSpace::Output& output = view.outputs[index];
                if (output.scale120 != scale120)
                    continue;
                ASSERT_EQ(output.device.Width(), own[index].Width());
                ASSERT_EQ(output.device.Height(), own[index].Height());
                int differing = 0;
                for (int y = 0; y < own[index].Height(); ++y)
                    for (int x = 0; x < own[index].Width(); ++x)
                        differing += own[index].PixelColor(x, y)
                            != mean.PixelColor(output.device.left + x, output.device.top + y);
                EXPECT_EQ(differing, 0) << "pixels of output " << index << " that differ";
            }
        }
    }
}

} // namespace
} // namespace e2e
