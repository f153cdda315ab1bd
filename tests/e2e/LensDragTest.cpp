// A drag shows the lens exactly as lupix-render draws it, and the release puts every pixel back.
#include "LupixTest.h"

namespace e2e {
namespace {

struct DragCase {
    const char* name;
    std::optional<ShapeItem> shape; // chosen in the menu before the drag
    bool smooth; // switched on in the menu before the drag
    std::vector<lupix::raster::Point> spots; // visited in this order during one drag
};

void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

LensSettings SettingsOf(const DragCase& c)
{
    LensSettings settings;
    settings.lens.Shape = static_cast<lupix::lens::MenuShape>(c.shape.value_or(ShapeItem::Square));
    settings.lens.Smooth = c.smooth;
    return settings;
}

class LensDrag : public LupixTest, public testing::WithParamInterface<DragCase> { };

TEST_P(LensDrag, LensMatchesTheRenderingAndReleaseRestoresTheScreen)
{
    const DragCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    if (c.shape) {
        ASSERT_NO_FATAL_FAILURE(ChooseShape(*c.shape));
    }
    if (c.smooth) {
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(MenuItem::Smooth));
    }
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));

    PressOnMainWindow();
    for (const lupix::raster::Point& spot : c.spots) {
        input.MoveTo(spot);
        EXPECT_TRUE(LensShown(before, SettingsOf(c), spot));
    }
    input.Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));
}

const DragCase kDragCases[] = {
    // The middle of the screen, then a corner where most of the lens lies off the screen.
    { "PlainSquare", std::nullopt, false, { { 700, 500 }, { 1912, 6 } } },
    { "SmoothCircle", ShapeItem::Circle, true, { { 700, 500 }, { 5, 1074 } } },
    // Only partly off the screen, on the other two edges.
    { "RoundsquareAtEdges", ShapeItem::Roundsquare, false, { { 1000, 1050 }, { 1890, 300 } } },
};

INSTANTIATE_TEST_SUITE_P(Shapes, LensDrag, testing::ValuesIn(kDragCases),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Lens centres zig-zagging over the whole screen from edge to edge, then its four corners.
std::vector<lupix::raster::Point> ZigZag()
{
    std::vector<lupix::raster::Point> points;
    constexpr int kPoints = 196;
    for (int i = 0; i < kPoints; ++i) {
        const int phase = i % 40; // a triangle wave across the width every 40 points
        const int x = (phase < 20 ? phase : 40 - phase) * 1919 / 20;
        points.push_back({ x, i * 1079 / (kPoints - 1) });
    }
    for (const lupix::raster::Point corner :
        { lupix::raster::Point { 1919, 1079 }, { 0, 1079 }, { 1919, 0 }, { 0, 0 } })
        points.push_back(corner);
    return points;
}

class LongDrag : public LupixTest { };

TEST_F(LongDrag, ZigZagOverTheWholeScreenLeavesNoTraceWithEveryShape)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const std::vector<lupix::raster::Point> path = ZigZag();
    constexpr std::size_t kStretch = 25; // moves sent in one burst, then the lens is checked
    for (ShapeItem shape : { ShapeItem::Square, ShapeItem::Circle, ShapeItem::Roundsquare, ShapeItem::Diamond }) {
        SCOPED_TRACE("shape menu item " + std::to_string(static_cast<int>(shape)));
        ASSERT_NO_FATAL_FAILURE(ChooseShape(shape));
        LensSettings settings;
        settings.lens.Shape = static_cast<lupix::lens::MenuShape>(shape);
        lupix::raster::Bitmap before;
        ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));

        PressOnMainWindow();
        for (std::size_t start = 0; start < path.size(); start += kStretch) {
            const std::vector<lupix::raster::Point> stretch(
                path.begin() + start, path.begin() + std::min(path.size(), start + kStretch));
            input.MoveThrough(stretch);
            ASSERT_TRUE(LensShown(before, settings, stretch.back()));
        }
        for (std::size_t i = path.size() - 4; i < path.size(); ++i) {
            input.MoveTo(path[i]);
            ASSERT_TRUE(LensShown(before, settings, path[i])) << "at a corner of the screen";
        }
        input.Release(1);
        ASSERT_TRUE(ScreenIsBack(before, "after a long drag"));
    }
}

} // namespace
} // namespace e2e
