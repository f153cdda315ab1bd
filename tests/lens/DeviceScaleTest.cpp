#include "support/DesktopLensFixture.h"

#include "lens/DeviceScale.h"
#include "lens/LensGeometry.h"

#include <cmath>
#include <limits>

using namespace lupix::lens;
using testing_support::SamePixels;

namespace {

TEST(DeviceScale, TheLensSizeInUnitsBecomesDevicePixelsRoundedHalfToEven)
{
    struct Case {
        double ratio;
        std::uint16_t size;
        std::uint16_t device;
    };
    const Case cases[] = {
        { 1, 1, 1 }, { 1, 999, 999 }, { 1.5, 1, 2 }, // 1.5, to even
        { 1.5, 3, 4 }, // 4.5, to even
        { 1.5, 21, 32 }, // 31.5, to even
        { 1.5, 999, 1498 }, // 1498.5, to even
        { 2, 1, 2 }, { 2, 999, 1998 }, { 1.25, 999, 1249 }, // Xft.dpi 120: 1248.75
        { 100.0 / 96, 200, 208 }, // Xft.dpi 100: 208.33
        { 4, 999, 3996 }, { 0.5, 1, 1 }, // never under a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.ratio);
        EXPECT_EQ(DeviceLensSize(c.size, DeviceScale::OfRatio(c.ratio)), c.device);
        const LensSettings settings { .LensSize = c.size, .Zoom = MenuZoom::Four, .Grid = true };
        const LensSettings device = DeviceSettings(settings, DeviceScale::OfRatio(c.ratio));
        EXPECT_EQ(device.LensSize, c.device);
        EXPECT_EQ(device.Zoom, MenuZoom::Four) << "the zoom is in device pixels at every scale";
        EXPECT_TRUE(device.Grid);
    }
}

TEST(DeviceScale, ARatioQtCannotMeanIsOneAndAHugeOneIsTheLargest)
{
    const double nonsense[] = { 0, -2, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (const double ratio : nonsense)
        EXPECT_TRUE(DeviceScale::OfRatio(ratio).IsOne()) << ratio;
    EXPECT_EQ(DeviceScale::OfRatio(1e9), DeviceScale::OfRatio(4));
    EXPECT_EQ(DeviceLensSize(999, DeviceScale::OfRatio(1e9)), 3996) << "bitmaps of reasonable size";
    EXPECT_EQ(DeviceLensSize(0, DeviceScale::OfRatio(2)), 0) << "a size that draws nothing still draws nothing";
}

// The lens at a scale: the size field and the settings keep the units, the drawing is in
// device pixels, from the first frame to the kept lens.
class ScaledLens : public testing_support::DesktopLensTest {
protected:
    // A fresh main window with a lens of 21 on a desktop large enough for it at `ratio`.
    void Fresh(bool withTransfer, double ratio)
    {
        Start(withTransfer);
        desktop = testing_support::FakeDesktop { 96, 72 };
        desktop.scale = DeviceScale::OfRatio(ratio);
        Connect();
    }
};

TEST_F(ScaledLens, TheLensAndThePermaWindowCoverTheSizeTimesTheScale)
{
    struct Case {
        double ratio;
        lupix::raster::Rect permaPlace;
    };
    // At (41, 29): 42 pixels start 21 before the centre, 32 start 16 before.
    const Case cases[] = { { 2, { 20, 8, 62, 50 } }, { 1.5, { 25, 13, 57, 45 } }, { 1, { 31, 19, 52, 40 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Fresh(true, c.ratio);
        form->PermaMode1->Click();
        form->Grid1->Click();
        form->N41->Click();
        Press({ 30, 20 });
        EXPECT_TRUE(ShowsLensAt({ 30, 20 }));
        Move({ 41, 29 });
        EXPECT_TRUE(ShowsLensAt({ 41, 29 }));
        EXPECT_EQ(Settings().LensSize, 21);
        EXPECT_EQ(form->Edit1.Text(), "21");
        Release();
        ASSERT_TRUE(desktop.permaVisible);
        EXPECT_EQ(desktop.permaPlace, c.permaPlace);
        EXPECT_EQ(desktop.permaPicture.Width(), c.permaPlace.Width());
        lupix::lens::LensRenderer renderer(lupix::imaging::FoundTransfer());
        const LensSettings device = DeviceSettings(Settings(), desktop.scale);
        lupix::raster::Bitmap screen = before.Clone();
        lupix::raster::Surface surface(screen);
        renderer.DrawLens(device, before, { 41, 29 }, surface);
        EXPECT_TRUE(SamePixels(desktop.permaPicture, renderer.PaintPermaSurface(device, before)));
        EXPECT_TRUE(ScreenIsBack());
    }
}

// Without the transfer the timer holds the lens: its repaints are at the scale too, and a
// size changed meanwhile in units is drawn in device pixels.
TEST_F(ScaledLens, TheTimersLensIsAtTheScaleAndTheRestoreLeavesNothing)
{
    Fresh(false, 2);
    form->PermaMode1->Click();
    form->Circle1->Click();
    Press({ 30, 20 });
    Move({ 50, 40 });
    Release();
    ASSERT_TRUE(form->Timer1.Enabled());
    EXPECT_TRUE(ShowsLensAt({ 50, 40 }));
    form->Edit1.SetText("30");
    form->Timer1.onTimer();
    EXPECT_TRUE(ShowsLensAt({ 50, 40 })) << "60 pixels across";
    form->PermaMode1->Click();
    EXPECT_TRUE(ScreenIsBack());
}

} // namespace
