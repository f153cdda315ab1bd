// The size field (menu "Change Size") and the three preset labels set the lens size.
#include "Screen.h"
#include "ScreenCompare.h"
#include "Wait.h"
#include "X11Test.h"

namespace e2e {
namespace {

// The field's place and the preset labels' places on the main window (client coordinates).
constexpr lupix::raster::Rect kSizeField { 16, 8, 16 + 49, 8 + 21 };
constexpr lupix::raster::Point kPresetLabels[] = { { 123, 22 }, { 131, 22 }, { 139, 22 } };

bool Reddish(lupix::raster::ColorRef c) { return c.red >= 180 && c.green <= 80 && c.blue <= 80; }

class SizeField : public X11Test {
protected:
    lupix::raster::Rect FieldOnScreen() const
    {
        const lupix::raster::Point corner = OnMainWindow({ kSizeField.left, kSizeField.top });
        return { corner.x, corner.y, corner.x + kSizeField.right - kSizeField.left,
            corner.y + kSizeField.bottom - kSizeField.top };
    }
    // Opens the field through the menu and waits until the main window shows it.
    void OpenField()
    {
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::ChangeSize));
        ASSERT_TRUE(WaitUntil([&] { return Compare(idle, CaptureScreen(display, mainFrame), mainFrame).count > 0; }))
            << "\"Change Size\" should show the size field on the main window";
    }
    bool FieldHasRedText()
    {
        const lupix::raster::Bitmap field = CaptureScreen(display, FieldOnScreen());
        for (int y = 0; y < field.Height(); ++y)
            for (int x = 0; x < field.Width(); ++x)
                if (Reddish(field.PixelColor(x, y)))
                    return true;
        return false;
    }
    // Holds the left button down at `at`, moves to `to` if given, and lets go: where a lens
    // would show nothing may change, and the pointer and the window's opacity must stay.
    // The press comes with the move to `at`, before a tooltip of a label there could show.
    void ExpectNoDrag(lupix::raster::Point at, std::optional<lupix::raster::Point> to, const std::string& why)
    {
        const lupix::raster::Bitmap screen = CaptureWholeScreen(display);
        const lupix::raster::Rect lensArea = LensArea(to.value_or(at), 200, ScreenRect(display));
        input->PressAt(at, 1);
        if (to)
            input->MoveTo(*to);
        EXPECT_TRUE(ScreenKeepsShowing(display, screen, lensArea, std::chrono::milliseconds(1000), why));
        EXPECT_FALSE(PointerHidden()) << why;
        EXPECT_TRUE(MainWindowOpaque()) << why << ": " << DescribeMainWindowOpacity();
        EXPECT_TRUE(ViewableWindowsNamed(display, "Lupix lens").empty()) << why;
        input->Release(1);
    }
};

TEST_F(SizeField, TypedSizeGivesThatLens)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(OpenField());
    input->Keys({ "ctrl+a" });
    input->Type("350");
    input->Keys({ "Return" });
    // Return closes the field: the main window looks as at start again.
    LensSettings settings;
    settings.lens.LensSize = 350;
    ASSERT_NO_FATAL_FAILURE(DragExpecting(settings, { 800, 550 }));
}

TEST_F(SizeField, LettersTurnTheTextRedAndStopDragsUntilANumberIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_FALSE(FieldHasRedText()) << "the main window shows red where the size field goes before it opens";
    ASSERT_NO_FATAL_FAILURE(OpenField());
    input->Keys({ "ctrl+a" });
    input->Type("abc");
    EXPECT_TRUE(WaitUntil([&] { return FieldHasRedText(); })) << "letters in the size field should show in red";
    input->Keys({ "Return" });
    EXPECT_TRUE(StaysTrueFor(std::chrono::milliseconds(500), [&] { return FieldHasRedText(); }))
        << "Return should not close the field while its text is no size";

    ExpectNoDrag(DragHandle(), lupix::raster::Point { 800, 550 },
        "a left press on the main window should start no drag while the size "
        "field holds letters");

    // The field still has the keyboard: a number makes it work again.
    input->Keys({ "ctrl+a" });
    input->Type("250");
    EXPECT_TRUE(WaitUntil([&] { return !FieldHasRedText(); })) << "a number in the size field should not be red";
    input->Keys({ "Return" });
    LensSettings settings;
    settings.lens.LensSize = 250;
    ASSERT_NO_FATAL_FAILURE(DragExpecting(settings, { 800, 550 }));
}

struct Preset {
    int label; // 0, 1, 2 for the labels "1", "2", "3"
    ShapeItem shape;
    std::uint16_t size;
};

void PrintTo(const Preset& preset, std::ostream* out) { *out << "label " << preset.label + 1; }

class PresetLabel : public SizeField, public testing::WithParamInterface<Preset> { };

TEST_P(PresetLabel, SetsItsLensAndStartsNoDrag)
{
    const Preset& preset = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    // Options a preset puts back to the start values.
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Smooth));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Frame));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Zoomfactor, kZoomItemOfFour));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Colors, static_cast<int>(ColorsItem::InvertColors)));
    ASSERT_NO_FATAL_FAILURE(ChooseShape(preset.shape == ShapeItem::Diamond ? ShapeItem::Square : ShapeItem::Diamond));

    lupix::raster::Bitmap idle;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(idle));
    ExpectNoDrag(
        OnMainWindow(kPresetLabels[preset.label]), std::nullopt, "a press on a preset label should start no drag");

    LensSettings settings;
    settings.lens.Shape = static_cast<lupix::lens::MenuShape>(preset.shape);
    settings.lens.LensSize = preset.size;
    ASSERT_NO_FATAL_FAILURE(DragExpecting(settings, { 800, 550 }));
}

INSTANTIATE_TEST_SUITE_P(Labels, PresetLabel,
    testing::Values(Preset { 0, ShapeItem::Circle, 300 }, Preset { 1, ShapeItem::Roundsquare, 350 },
        Preset { 2, ShapeItem::Square, 200 }),
    [](const testing::TestParamInfo<Preset>& info) { return "Label" + std::to_string(info.param.label + 1); });

} // namespace
} // namespace e2e
