// On outputs at scale 2 and 1.5, and on two outputs side by side at 1 and 2, a lens looks the
// same as at scale 1: its square covers its size in the session's units, that is size x scale
// device pixels of the output it is on, and each device pixel of the output is drawn as
// zoom x zoom device pixels. The checks are on grim's device pictures, each output's own pixels
// (`WaylandSession::CaptureDevice`), against lupix-render over the device picture before the
// press at each output's scale. The pointer and the places are in the session's units; the
// Xvfb's pointer counts X11-1's device pixels, and Input maps the one to the other. It never
// leaves X11-1, so on two outputs the lens is dragged in the middle of X11-1 and over the seam
// from X11-1's side; the middle of an output at 2 is the single output's case.
#include "WaylandTest.h"

#include "ScreenCompare.h"

#include <functional>
#include <string>
#include <vector>

namespace e2e {
namespace {

struct ScaledLayout {
    const char* name;
    int width; // of the Xvfb: the outputs' device pixels side by side
    int monitors;
    std::vector<double> scales;
    // Where the lens is dragged, in units.
    std::vector<lupix::raster::Point> spots;
};

void PrintTo(const ScaledLayout& layout, std::ostream* out) { *out << layout.name; }

// X11-1 alone at 2 is 640 x 360 units; at 1.5 it is 1272 device pixels wide, 848 x 480 units:
// whole units, so that grim's picture at 1.5 holds the output's own pixels unresampled (1280
// would be 853.33 units, which grim draws into 1279 columns), and a multiple of 8 units wide, as
// Xwayland makes its screen (at 852 units, its screen and the lens on it stop 4 units short of
// the output's edge); at 1 and 2 X11-1 is 640 x 720 units and the headless output beside it
// 320 x 360.
const ScaledLayout kLayouts[] = {
    { "Scale2", 1280, 1, { 2 }, { { 320, 150 } } },
    { "Scale1_5", 1272, 1, { 1.5 }, { { 424, 200 } } },
    // Across the seam, 20 units left of it, each output shows its own part of the lens, drawn
    // from its own pixels at its own scale.
    { "Scales1And2", 1280, 2, { 1, 2 }, { { 320, 300 }, { 620, 180 } } },
};

// A look of the lens, chosen in the menu of a Lupix just started, and the same in lupix-render's
// settings.
struct LensLook {
    const char* name;
    std::function<void()> choose;
    std::function<void(LensSettings&)> change;
};

// The fixture checks the lens on the device picture wherever an output is scaled.
class ScaledOutputs : public WaylandTest, public testing::WithParamInterface<ScaledLayout> {
protected:
    ScaledOutputs()
        : WaylandTest(WaylandSession::Options {
            .width = GetParam().width, .monitors = GetParam().monitors, .scales = GetParam().scales })
    {
    }
};

TEST_P(ScaledOutputs, LensIsTheDeviceRenderingOfEachOutputAndReleaseRestoresIt)
{
    const LensLook looks[] = {
        { "plain", [] {}, [](LensSettings&) {} },
        { "spotlit", [this] { ChooseFromMenu(PopupMenuItem::Spotlight); },
            [](LensSettings& s) { s.lens.Spotlight = true; } },
        { "circle", [this] { ChooseShape(ShapeItem::Circle); },
            [](LensSettings& s) { s.lens.Shape = lupix::lens::MenuShape::Circle; } },
        { "grid at zoom 4",
            [this] {
                ChooseFromMenu(PopupMenuItem::Grid);
                ChooseFromMenu(PopupMenuItem::Zoomfactor, kZoomItemOfFour);
            },
            [](LensSettings& s) {
                s.lens.Grid = true;
                s.lens.Zoom = lupix::lens::MenuZoom::Four;
            } },
    };
    for (const LensLook& look : looks) {
        SCOPED_TRACE(look.name);
        ASSERT_NO_FATAL_FAILURE(StartLupix());
        ASSERT_NO_FATAL_FAILURE(look.choose());
        LensSettings settings;
        look.change(settings);
        for (const lupix::raster::Point spot : GetParam().spots) {
            SCOPED_TRACE("at (" + std::to_string(spot.x) + ", " + std::to_string(spot.y) + ")");
            lupix::raster::Bitmap before;
            ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
            ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
            input->MoveTo(spot);
            EXPECT_TRUE(LensShown(before, spot, settings));
            input->Release(1);
            ASSERT_TRUE(
                DeviceScreenShows(before, "the device picture after the release should be as before the press"));
        }
        const std::string ended = lupix->TerminateAsExpected();
        EXPECT_TRUE(ended.empty()) << ended;
        lupix.reset();
    }
}

TEST_P(ScaledOutputs, KillDuringADragLeavesTheOutputsAsBefore)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    const lupix::raster::Point spot = GetParam().spots.back();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(spot);
    input->MoveTo(spot);
    EXPECT_TRUE(LensShown(before, spot));
    lupix->KillHard();
    lupix.reset();
    input->Release(1);
    // The main window went with the program.
    EXPECT_TRUE(DeviceScreenShows(session->DeviceBackground(), "the device picture after Lupix was killed mid-drag"));
}

INSTANTIATE_TEST_SUITE_P(Sway, ScaledOutputs, testing::ValuesIn(kLayouts),
    [](const testing::TestParamInfo<ScaledLayout>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
