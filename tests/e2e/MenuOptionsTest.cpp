// Each menu item changes the lens as lupix-render's matching option does. The options pile
// up in one run, so the items also have to work together.
#include "X11Test.h"

#include <functional>

namespace e2e {
namespace {

// Pairs one choice in the menu with the same change made to the expected settings, so that the
// real lens and the computed one can be compared after it. An item that is chosen directly has no
// `subItem`; `what` serves only to name the step in a failure.
struct MenuStep {
    const char* what;
    PopupMenuItem item;
    std::optional<int> subItem;
    std::function<void(LensSettings&)> change;
};

using MenuOptions = X11Test;

TEST_F(MenuOptions, EachItemChangesTheLensAsTheRenderingOption)
{
    // The order counts, because no step is undone: the grid chosen second is still on in the last
    // step. Only the zoom is set twice, so the final lens has zoom 1.5 together with all the other
    // changes.
    const MenuStep steps[] = {
        { "zoom 4", PopupMenuItem::Zoomfactor, kZoomItemOfFour,
            [](LensSettings& s) { s.lens.Zoom = lupix::MenuZoom::Four; } },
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
            [](LensSettings& s) { s.lens.Shape = lupix::MenuShape::Diamond; } },
        { "smooth", PopupMenuItem::Smooth, std::nullopt, [](LensSettings& s) { s.lens.Smooth = true; } },
        { "zoom 1.5", PopupMenuItem::Zoomfactor, 3,
            [](LensSettings& s) { s.lens.Zoom = lupix::MenuZoom::OneAndAHalf; } },
    };
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    LensSettings settings;
    int spot = 0;
    for (const MenuStep& step : steps) {
        SCOPED_TRACE(std::string("after choosing ") + step.what);
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(step.item, step.subItem));
        step.change(settings);
        // Taken anew in each round once the menu choice is made, since both the expected lens and
        // the check after the release are measured against this picture.
        gdi::Bitmap before;
        ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
        // A different place each time, so that every lens magnifies other pixels.
        const gdi::Point centre { 500 + 97 * spot, 300 + 61 * spot };
        // The first lens is at (500, 300), the second at (597, 361) and the eleventh at (1470,
        // 910). More steps or a larger stride would need a check that the centres still fit the
        // screen.
        ++spot;
        PressOnMainWindow();
        input->MoveTo(centre);
        // Expected rather than asserted: a wrong lens must not end the test before the button is
        // released.
        EXPECT_TRUE(LensShown(before, centre, settings));
        input->Release(1);
        // This one is asserted, because a leftover lens would get into the next round's `before`
        // and spoil its comparison.
        ASSERT_TRUE(ScreenIsBack(before, "after the release"));
    }
}

} // namespace
} // namespace e2e
