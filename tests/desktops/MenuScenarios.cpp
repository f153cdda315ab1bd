// Each menu item changes the lens as lupix-render's matching option does. The options pile
// up in one run, so the items also have to work together.
#include "DesktopTest.h"
#include "Scaled.h"

#include <functional>

namespace e2e {
namespace {

// One row of the test: what to pick in the menu, and the same change made to the settings the lens
// is checked against.
struct MenuStep {
    const char* what;
    PopupMenuItem item;
    // Empty for an item that is picked directly, without a submenu.
    std::optional<int> subItem;
    std::function<void(LensSettings&)> change;
};

using MenuOptions = DesktopScenario;

TEST_P(MenuOptions, EachItemChangesTheLensAsTheRenderingOption)
{
    // The order counts, as each row adds to those above it: by "diamond" the lens is also gridded,
    // spotlit, inverted, greyscale, mirrored both ways and frameless. Only the last row overrides
    // an earlier one, replacing zoom 4 with 1.5.
    const MenuStep steps[] = {
        { "zoom 4", PopupMenuItem::Zoomfactor, kZoomItemOfFour,
            [](LensSettings& s) { s.lens.Zoom = lupix::lens::MenuZoom::Four; } },
        { "grid", PopupMenuItem::Grid, std::nullopt, [](LensSettings& s) { s.lens.Grid = true; } },
        { "spotlight", PopupMenuItem::Spotlight, std::nullopt, [](LensSettings& s) { s.lens.Spotlight = true; } },
        { "inverted colours", PopupMenuItem::Colors, static_cast<int>(ColorsItem::InvertColors),
            [](LensSettings& s) { s.lens.Invert = true; } },
        { "greyscale", PopupMenuItem::Colors, static_cast<int>(ColorsItem::Grayscale),
            [](LensSettings& s) { s.lens.Grayscale = true; } },
        { "mirrored left to right", PopupMenuItem::FlipRotate, static_cast<int>(FlipRotateItem::Horizontally),
            [](LensSettings& s) { s.lens.FlipHorizontally = true; } },
        { "mirrored top to bottom", PopupMenuItem::FlipRotate, static_cast<int>(FlipRotateItem::Vertically),
            [](LensSettings& s) { s.lens.FlipVertically = true; } },
        { "no frame", PopupMenuItem::Frame, std::nullopt, [](LensSettings& s) { s.lens.Frame = false; } },
        { "diamond", PopupMenuItem::Shape, static_cast<int>(ShapeItem::Diamond),
            [](LensSettings& s) { s.lens.Shape = lupix::lens::MenuShape::Diamond; } },
        { "smooth", PopupMenuItem::Smooth, std::nullopt, [](LensSettings& s) { s.lens.Smooth = true; } },
        { "zoom 1.5", PopupMenuItem::Zoomfactor, 3,
            [](LensSettings& s) { s.lens.Zoom = lupix::lens::MenuZoom::OneAndAHalf; } },
    };
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    // Declared outside the loop, like the running program, so that both carry every earlier choice
    // into the next step.
    LensSettings settings;
    int spot = 0;
    for (const MenuStep& step : steps) {
        SCOPED_TRACE(std::string("after choosing ") + step.what);
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(step.item, step.subItem));
        step.change(settings);
        lupix::raster::Bitmap before;
        ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
        // A different place each time, so that every lens magnifies other pixels.
        const lupix::raster::Point centre = Scaled(desktop->Output(), { 500 + 97 * spot, 300 + 61 * spot });
        // The eleven steps run from (500, 300) to (1470, 910) before scaling, so every centre
        // stays on a 1920 x 1080 screen.
        ++spot;
        ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
        input->MoveTo(centre);
        // A wrong lens does not end the test here, so the button is still released.
        EXPECT_TRUE(LensShown(before, centre, settings));
        input->Release(1);
        // This one does end it: the next step needs a restored screen to start from.
        ASSERT_TRUE(ScreenIsBack(before, "after the release"));
    }
}

INSTANTIATE_TEST_SUITE_P(On, MenuOptions, testing::ValuesIn(OnThisRun(kEveryDesktop)), DesktopParamName);
// Without this, GoogleTest reports a failure when OnThisRun leaves no desktop to run on.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MenuOptions);

} // namespace
} // namespace e2e
