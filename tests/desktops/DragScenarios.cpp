// A drag on every desktop: the lens is drawn from the program's picture of the screen at the
// press, so the screen shows lupix-render's lens over the screen as it was; the keys and the
// wheel change it; the release, Esc and even kill -9 leave the screen as it was.
#include "DesktopTest.h"
#include "Scaled.h"
#include "Wait.h"

#include <iostream>
#include <tuple>

namespace e2e {
namespace {

using Drag = DesktopScenario;

TEST_P(Drag, LensIsTheRenderingOfTheScreenBeforeAndReleaseRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    const lupix::raster::Rect output = desktop->Output();

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    // Away from the main window, then the top-right corner, where most of the lens lies off
    // the screen, then partly off its bottom edge.
    for (const lupix::raster::Point spot :
        { Scaled(output, { 450, 300 }), Scaled(output, { 1912, 6 }), Scaled(output, { 1470, 1035 }) }) {
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(before, spot));
    }
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));

    // The next drag asks for a picture of its own.
    const lupix::raster::Point next = Scaled(output, { 960, 630 });
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(next);
    EXPECT_TRUE(LensShown(before, next)) << "in the second drag";
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the second release"));
}

// A killed Lupix cannot clean up: the desktop itself must keep none of its drawing.
TEST_P(Drag, KillDuringADragLeavesTheBackground)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    const lupix::raster::Point centre = Scaled(desktop->Output(), { 700, 500 });
    ASSERT_TRUE(DragDefaultLensTo(before, centre));
    if (desktop->ShowsPointerHiding()) {
        ASSERT_TRUE(WaitUntil([&] { return PointerHidden(); })) << "the pointer should be hidden during a drag";
    }

    lupix->KillHard();
    const std::string output = lupix->Output();
    lupix.reset();

    // Where the pictures show the pointer, it rests for the check: the hand lets go first.
    if (!desktop->PointerMark().IsEmpty())
        input->Release(1);
    // The main window goes with the program (Xwayland takes the program's windows away): no
    // lens is left, and nothing black.
    EXPECT_TRUE(WholeScreenShows(desktop->Background(), "the screen after kill -9 during a drag"));
    if (desktop->ShowsPointerHiding()) {
        EXPECT_TRUE(WaitUntil([&] { return !PointerHidden(); })) << "the pointer should show again after kill -9";
    }
    input->Release(1);
    if (HasFailure())
        std::cout << "--- Lupix's output ---\n" << output << "--- end of Lupix's output ---\n";
}

INSTANTIATE_TEST_SUITE_P(On, Drag, testing::ValuesIn(OnThisRun(kEveryDesktop)), DesktopParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Drag);

// The wheel and the keys change the lens during the drag, and Esc gives the screen back at once.
using DragKeys = DesktopScenario;

TEST_P(DragKeys, WheelAndKeysChangeTheLensAndEscRestores)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    const lupix::raster::Point centre = Scaled(desktop->Output(), { 750, 450 });
    input->MoveTo(centre);
    ASSERT_TRUE(LensShown(before, centre));
    LensSettings settings;
    input->Click(4);
    settings.lens.Zoom = lupix::lens::MenuZoom::Three;
    EXPECT_TRUE(LensShown(before, centre, settings)) << "after a wheel notch away";
    input->ClickHolding("shift", 5);
    settings.lens.LensSize = 180;
    EXPECT_TRUE(LensShown(before, centre, settings)) << "after Shift and a wheel notch towards";
    input->Keys({ "i" });
    settings.lens.Invert = true;
    EXPECT_TRUE(LensShown(before, centre, settings)) << "after I";
    input->Keys({ "Escape" });
    EXPECT_TRUE(ScreenIsBack(before, "after Esc"));
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release that followed Esc"));
}

// GNOME 43's shell, nested in Xvfb, gives a plain wheel notch during a drag to nobody (Shift
// with the wheel, and the keys, reach the lens): not yet run there.
INSTANTIATE_TEST_SUITE_P(On, DragKeys,
    testing::ValuesIn(OnThisRun({ Desktop::X11, Desktop::X11Composited, Desktop::Sway, Desktop::SwayScale2 })),
    DesktopParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DragKeys);

// Lenses of the menu's shapes, with and without smoothing, where they lie partly off the screen.
struct ShapeCase {
    const char* name;
    std::optional<ShapeItem> shape; // chosen in the menu before the drag
    bool smooth; // switched on in the menu before the drag
    std::vector<lupix::raster::Point> spots; // visited in this order during one drag, on a 1920 x 1080 screen
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

const ShapeCase kShapeCases[] = {
    // The middle of the screen, then a corner where most of the lens lies off the screen.
    { "PlainSquare", std::nullopt, false, { { 700, 500 }, { 1912, 6 } } },
    { "SmoothCircle", ShapeItem::Circle, true, { { 700, 500 }, { 5, 1074 } } },
    // Only partly off the screen, on the other two edges.
    { "RoundsquareAtEdges", ShapeItem::Roundsquare, false, { { 1000, 1050 }, { 1890, 300 } } },
};

LensSettings SettingsOf(const ShapeCase& c)
{
    LensSettings settings;
    settings.lens.Shape = static_cast<lupix::lens::MenuShape>(c.shape.value_or(ShapeItem::Square));
    settings.lens.Smooth = c.smooth;
    return settings;
}

class DragShapes : public DesktopTest, public testing::WithParamInterface<std::tuple<Desktop, ShapeCase>> {
protected:
    DragShapes()
        : DesktopTest(std::get<0>(GetParam()))
    {
    }
};

TEST_P(DragShapes, LensMatchesTheRenderingAndReleaseRestoresTheScreen)
{
    const ShapeCase& c = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    if (c.shape) {
        ASSERT_NO_FATAL_FAILURE(ChooseShape(*c.shape));
    }
    if (c.smooth) {
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Smooth));
    }
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    for (const lupix::raster::Point& on1080p : c.spots) {
        const lupix::raster::Point spot = Scaled(desktop->Output(), on1080p);
        input->MoveTo(spot);
        EXPECT_TRUE(LensShown(before, spot, SettingsOf(c)));
    }
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));
}

INSTANTIATE_TEST_SUITE_P(On, DragShapes,
    testing::Combine(testing::ValuesIn(OnThisRun(kEveryDesktop)), testing::ValuesIn(kShapeCases)),
    [](const testing::TestParamInfo<std::tuple<Desktop, ShapeCase>>& info) {
        return std::string(DesktopName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DragShapes);

// Lens centres zig-zagging over the whole screen from edge to edge, then its four corners.
std::vector<lupix::raster::Point> ZigZag(const lupix::raster::Rect& output)
{
    std::vector<lupix::raster::Point> points;
    const int right = output.right - 1;
    const int bottom = output.bottom - 1;
    constexpr int kPoints = 196;
    for (int i = 0; i < kPoints; ++i) {
        const int phase = i % 40; // a triangle wave across the width every 40 points
        const int x = (phase < 20 ? phase : 40 - phase) * right / 20;
        points.push_back({ x, i * bottom / (kPoints - 1) });
    }
    for (const lupix::raster::Point corner :
        { lupix::raster::Point { right, bottom }, { 0, bottom }, { right, 0 }, { 0, 0 } })
        points.push_back(corner);
    return points;
}

using LongDrag = DesktopScenario;

TEST_P(LongDrag, ZigZagOverTheWholeScreenLeavesNoTraceWithEveryShape)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const std::vector<lupix::raster::Point> path = ZigZag(desktop->Output());
    constexpr std::size_t kStretch = 25; // moves sent in one burst, then the lens is checked
    for (ShapeItem shape : { ShapeItem::Square, ShapeItem::Circle, ShapeItem::Roundsquare, ShapeItem::Diamond }) {
        SCOPED_TRACE("shape menu item " + std::to_string(static_cast<int>(shape)));
        ASSERT_NO_FATAL_FAILURE(ChooseShape(shape));
        LensSettings settings;
        settings.lens.Shape = static_cast<lupix::lens::MenuShape>(shape);
        lupix::raster::Bitmap before;
        ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));

        ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
        for (std::size_t start = 0; start < path.size(); start += kStretch) {
            const std::vector<lupix::raster::Point> stretch(
                path.begin() + start, path.begin() + std::min(path.size(), start + kStretch));
            input->MoveThrough(stretch);
            ASSERT_TRUE(LensShown(before, stretch.back(), settings));
        }
        for (std::size_t i = path.size() - 4; i < path.size(); ++i) {
            input->MoveTo(path[i]);
            ASSERT_TRUE(LensShown(before, path[i], settings)) << "at a corner of the screen";
        }
        input->Release(1);
        ASSERT_TRUE(ScreenIsBack(before, "after a long drag"));
    }
}

INSTANTIATE_TEST_SUITE_P(On, LongDrag, testing::ValuesIn(OnThisRun(kEveryDesktop)), DesktopParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LongDrag);

} // namespace
} // namespace e2e
