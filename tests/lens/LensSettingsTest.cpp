/*
 * Clicks menu items and preset labels, types into the size field or applies whole settings, and
 * checks that the lens settings, the menu marks and the field tell the same story. The settings
 * are what counts: handlers work from them, and the marks are drawn from them afterwards. Start
 * begins again with default settings, its argument saying whether the desktop can do the
 * parallelogram transfer that quarter turns need. Tests that call it in a loop do so to keep one
 * case from leaking into the next. No lens is shown here, so nothing is compared by pixels.
 */
#include "settings/IniReading.h"
#include "settings/SettingsText.h"
#include "support/LensFixture.h"

#include <random>
#include <string>

using namespace lupix::components;
using namespace lupix::lens;

using LensOptions = testing_support::LensTest;

TEST_F(LensOptions, StartValues)
{
    // The comparison ties the form to the struct's defaults; the lines below state the values
    // themselves, so a default changed in the struct does not pass unnoticed.
    EXPECT_EQ(Settings(), LensSettings {}) << "the start values are the settings' defaults";
    EXPECT_EQ(Settings().LensSize, 200);
    EXPECT_EQ(form->Edit1.Text(), "200");
    EXPECT_EQ(form->Edit1.fontColor, clBlack);
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_EQ(ShapeIndexOf(Settings()), 0);
    EXPECT_EQ(RasterOpOf(Settings()), lupix::raster::SRCCOPY);
    EXPECT_EQ(FlipXOf(Settings()), 1);
    EXPECT_EQ(FlipYOf(Settings()), 1);
    // A width of 0 means that no picture of the screen has been taken, as no lens has been up yet.
    EXPECT_EQ(form->Lens().FrozenScreen().Width(), 0);
    EXPECT_EQ(ZoomNumOf(Settings()), 2);
    EXPECT_EQ(ZoomDenOf(Settings()), 1);
    for (TMenuItem* marked : { form->N21, form->Square1, form->Frame1, form->DontRotate })
        EXPECT_TRUE(marked->Checked()) << marked->Name;
    for (TMenuItem* unmarked : { form->Smooth1, form->Grid1, form->Spotlight1, form->InvertColors1, form->Grayscale1,
             form->FlipHorizontally1, form->PermaMode1, form->N11 })
        EXPECT_FALSE(unmarked->Checked()) << unmarked->Name;
    // Spotlight follows Grid in the menu and marks itself.
    EXPECT_EQ(form->Spotlight1->MenuIndex(), form->Grid1->MenuIndex() + 1);
    EXPECT_EQ(form->Spotlight1->Caption, "Spotlight");
    EXPECT_TRUE(form->Spotlight1->autoCheck);
    EXPECT_TRUE(form->RotateClockwise1->visible);
    EXPECT_EQ(form->Help1->shortCut, "F1");

    // Without the transfer both rotate items are hidden rather than greyed out, while Don't Rotate
    // stays.
    Start(false);
    EXPECT_FALSE(form->RotateClockwise1->visible);
    EXPECT_FALSE(form->RotateCounterclockwise1->visible);
    // Joins the captions of the visible items, each followed by a bar, so that one comparison
    // covers which items are left, their order and the separator, whose caption is "-".
    std::string flipRotate;
    for (const auto& item : form->FlipRotate1->Items())
        if (item->visible)
            flipRotate += item->Caption + "|";
    EXPECT_EQ(flipRotate, "&Horizontally|&Vertically|-|&Don't Rotate|");
}

TEST_F(LensOptions, ZoomItemsSetTheZoomAndCarryTheMark)
{
    struct Case {
        const char* item;
        int num, den;
    };
    // The zoom is kept as a fraction of whole numbers, so 1.5 is 3 over 2 and 0.25 is 1 over 4.
    const Case cases[] = {
        { "N0251", 1, 4 },
        { "N051", 1, 2 },
        { "N11", 1, 1 },
        { "N151", 3, 2 },
        { "N21", 2, 1 },
        { "N31", 3, 1 },
        { "N41", 4, 1 },
        { "N81", 8, 1 },
        { "N161", 16, 1 },
        { "N321", 32, 1 },
        { "N641", 64, 1 },
    };
    // Collects the names of all checked rows, each with a space after it. Two marks would give a
    // text such as "N21 N31 " and fail, where a search for the first mark would let the second one
    // through.
    auto marked = [this] {
        std::string names;
        for (const auto& item : form->Zoomfactor1->Items())
            if (item->Checked())
                names += item->Name + " ";
        return names;
    };
    // Every zoom after every other, so that each item is chosen with each one marked before it,
    // and then once more while marked itself.
    for (const Case& previous : cases)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(previous.item) + " then " + c.item);
            form->PopupMenu1.Find(previous.item)->Click();
            // The second round clicks the row that is already marked: it must keep its mark and
            // its zoom, as a row of this list cannot be switched off.
            for (int again = 0; again < 2; ++again) {
                form->PopupMenu1.Find(c.item)->Click();
                EXPECT_EQ(ZoomNumOf(Settings()), c.num);
                EXPECT_EQ(ZoomDenOf(Settings()), c.den);
                EXPECT_EQ(marked(), std::string(c.item) + " ") << "only the zoom in force is marked";
            }
        }
    // An accelerator the menu put into a caption does not change the number.
    form->N41->Caption = "&4";
    form->N41->Click();
    EXPECT_EQ(ZoomNumOf(Settings()), 4);
}

// Each item that switches an option on and off carries its mark with the option, and a second
// click gives the default back.
TEST_F(LensOptions, SwitchItemsTurnTheirOptionOnAndOff)
{
    // Reading every option as an int lets flags, raster operations and flip signs share one table,
    // and a lambda without captures converts to the plain function pointer.
    struct Case {
        TMenuItem* item;
        int (*option)(const LensSettings&);
        int byDefault, clicked; // the option before and after one click
        bool markedByDefault;
    };
    // A flip reads as 1 or -1, and inverting as the raster operation it leads to. Frame is the row
    // that starts on, so its first click takes the mark away.
    const Case cases[] = {
        { form->InvertColors1, [](const LensSettings& s) { return static_cast<int>(RasterOpOf(s)); },
            static_cast<int>(lupix::raster::SRCCOPY), static_cast<int>(lupix::raster::NOTSRCCOPY), false },
        { form->FlipHorizontally1, FlipXOf, 1, -1, false },
        { form->FlipVertically1, FlipYOf, 1, -1, false },
        { form->Smooth1, [](const LensSettings& s) { return static_cast<int>(s.Smooth); }, false, true, false },
        { form->Frame1, [](const LensSettings& s) { return static_cast<int>(s.Frame); }, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->Name);
        EXPECT_EQ(c.option(Settings()), c.byDefault);
        EXPECT_EQ(c.item->Checked(), c.markedByDefault);
        c.item->Click();
        EXPECT_EQ(c.option(Settings()), c.clicked);
        EXPECT_EQ(c.item->Checked(), !c.markedByDefault);
        c.item->Click();
        EXPECT_EQ(c.option(Settings()), c.byDefault);
        EXPECT_EQ(c.item->Checked(), c.markedByDefault);
    }
}

TEST_F(LensOptions, ShapesAndRotation)
{
    // The index of a shape is its place in the Shape menu, counted from 0: square, circle, round
    // square, diamond.
    form->Diamond1->Click();
    EXPECT_EQ(ShapeIndexOf(Settings()), 3);
    EXPECT_TRUE(form->Diamond1->Checked());
    EXPECT_FALSE(form->Square1->Checked());
    form->Diamond1->Click();
    EXPECT_TRUE(form->Diamond1->Checked()) << "a shape stays chosen when clicked again";
    form->Circle1->Click();
    EXPECT_EQ(ShapeIndexOf(Settings()), 1);

    // One mirror survives "Don't Rotate"; both together are a half turn and go.
    form->FlipVertically1->Click();
    form->RotateClockwise1->Click();
    EXPECT_FALSE(form->DontRotate->Checked());
    // Takes the quarter turn back but leaves the single vertical mirror, so the sign read below is
    // still -1.
    form->DontRotate->Click();
    EXPECT_FALSE(form->RotateClockwise1->Checked());
    EXPECT_EQ(FlipYOf(Settings()), -1);
    EXPECT_TRUE(form->FlipVertically1->Checked());
    // The vertical flip is still on from above, so this click makes the second mirror. Flipped
    // both ways the picture is turned by 180 degrees, which is why Don't Rotate now clears both
    // flips along with the quarter turn.
    form->FlipHorizontally1->Click();
    form->RotateCounterclockwise1->Click();
    form->DontRotate->Click();
    EXPECT_FALSE(form->FlipHorizontally1->Checked());
    EXPECT_FALSE(form->FlipVertically1->Checked());
    EXPECT_EQ(FlipXOf(Settings()), 1);
    EXPECT_EQ(FlipYOf(Settings()), 1);
}

TEST_F(LensOptions, PresetLabels)
{
    struct Case {
        // A pointer to member, not an address: the table is built once, while each round starts
        // over and looks the label up in the form it then has.
        TLabel lupix::lens::TKORAzoomform::*label;
        const char* caption;
        const char* hint;
        int size;
        int shape;
    };
    const Case cases[] = {
        { &TKORAzoomform::Label2, "1", "medium circle", 300, 1 },
        { &TKORAzoomform::Label3, "2", "large round square", 350, 2 },
        { &TKORAzoomform::Label4, "3", "small square", 200, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Start(true);
        // Moves the zoom, smoothing, frame, inversion and shape away from what a preset gives, so
        // that each check below sees a real change. The grid is switched on as well, but to show
        // that a preset leaves it alone.
        form->N81->Click();
        form->Smooth1->Click();
        form->Frame1->Click();
        form->InvertColors1->Click();
        form->Grid1->Click();
        form->Diamond1->Click();
        TLabel& label = (*form).*(c.label);
        EXPECT_EQ(label.Caption, c.caption);
        EXPECT_EQ(label.Hint, c.hint);
        label.Click();
        EXPECT_EQ(Settings().LensSize, c.size);
        EXPECT_EQ(ShapeIndexOf(Settings()), c.shape);
        // The shape's number is also its position among the Shape items, so it can pick the item
        // that must carry the mark.
        EXPECT_TRUE(form->Shape1->Items()[static_cast<std::size_t>(c.shape)]->Checked());
        EXPECT_FALSE(form->Diamond1->Checked());
        EXPECT_EQ(ZoomNumOf(Settings()), 2);
        EXPECT_EQ(ZoomDenOf(Settings()), 1);
        EXPECT_TRUE(form->N21->Checked()) << "the mark moves to the zoom in force";
        EXPECT_FALSE(form->N81->Checked());
        EXPECT_FALSE(form->Smooth1->Checked());
        EXPECT_TRUE(form->Frame1->Checked());
        EXPECT_FALSE(form->InvertColors1->Checked());
        EXPECT_EQ(RasterOpOf(Settings()), lupix::raster::SRCCOPY);
        EXPECT_TRUE(form->Grid1->Checked()) << "the grid stays";
        // A preset changes the size in the settings only. After the first one the lens size is 300
        // while the field still reads 200, so the field's text cannot be taken for the size in
        // force.
        EXPECT_EQ(form->Edit1.Text(), "200") << "the size field stays";
        // Clicking the preset of the shape already chosen keeps it chosen.
        label.Click();
        EXPECT_TRUE(form->Shape1->Items()[static_cast<std::size_t>(c.shape)]->Checked());
    }
}

TEST_F(LensOptions, SizeFieldAcceptsPositiveDecimalNumbersOnly)
{
    // The size carries over from row to row: a refused text must leave the last accepted size,
    // which is why the refused rows expect the 7 that "007" set.
    struct Case {
        const char* text;
        bool accepted;
        int size; // LensSize afterwards
    };
    // The last two rows fit a number cut to its low 16 bits: 65536 becomes 0 and is refused like
    // any zero, while 70000 becomes 70000 - 65536 = 4464 and is accepted. 99999999999 does not fit
    // a 32-bit int and is refused. Signs, spaces, fractions and hexadecimal follow one rule: at
    // most a single leading plus, then decimal digits and nothing else.
    const Case cases[] = {
        { "250", true, 250 },
        { "+7", true, 7 },
        { "999", true, 999 },
        { "007", true, 7 },
        { "abc", false, 7 },
        { "", false, 7 },
        { "-5", false, 7 },
        { "0", false, 7 },
        { "-0", false, 7 },
        { "1.5", false, 7 },
        { " 5", false, 7 },
        { "5 ", false, 7 },
        { "+", false, 7 },
        { "+-5", false, 7 },
        { "0x10", false, 7 },
        { "99999999999", false, 7 },
        { "65536", false, 7 },
        { "70000", true, 4464 },
    };
    form->Edit1.SetText("7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // SetText puts the whole text in at once and is not held to the three characters that
        // typing allows, so the long numbers get as far as the check.
        form->Edit1.SetText(c.text);
        // The colour is the user's only sign of a refusal: the text stays as typed and turns red
        // while the settings keep the former size.
        EXPECT_EQ(form->Edit1.fontColor, c.accepted ? clBlack : clRed);
        EXPECT_EQ(Settings().LensSize, c.size);
    }
}

TEST_F(LensOptions, SizeEditorOpensClosesAndAppliesAsYouType)
{
    // The field takes the place of Label1 while it is open, so exactly one of the two is visible,
    // and the item's mark tells which.
    form->ChangeSize1->Click();
    EXPECT_TRUE(form->Edit1.visible);
    EXPECT_FALSE(form->Label1.visible);
    EXPECT_TRUE(form->ChangeSize1->Checked());
    form->ChangeSize1->Click();
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_TRUE(form->Label1.visible);
    EXPECT_FALSE(form->ChangeSize1->Checked());

    form->ChangeSize1->Click();
    // An empty field is red but may stay so while the user types; the first digit makes it a
    // number again.
    form->Edit1.SetText("");
    EXPECT_EQ(form->Edit1.fontColor, clRed);
    std::vector<int> applied;
    // Each key applies at once, giving 3, then 35, then 350. The 4 finds the field full and is
    // dropped, so the size stays 350.
    for (char digit : std::string("3504")) {
        form->Edit1.Type(digit);
        applied.push_back(Settings().LensSize);
    }
    EXPECT_EQ(applied, (std::vector<int> { 3, 35, 350, 350 })) << "the field holds three characters";
    form->Edit1KeyDown(form->Edit1, FormKey::Enter);
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_EQ(Settings().LensSize, 350);

    form->ChangeSize1->Click();
    // The field opened with the applied 350, so taking one character off leaves 35.
    form->Edit1.Backspace();
    EXPECT_EQ(Settings().LensSize, 35) << "every change is applied at once";
    form->Edit1.Type('x');
    EXPECT_EQ(form->Edit1.fontColor, clRed);
    form->Edit1KeyDown(form->Edit1, FormKey::Enter);
    EXPECT_TRUE(form->Edit1.visible) << "Enter in a red field does nothing";
    // Closing through the menu works even with a red text, unlike Enter. The text "35x" is thrown
    // away and the field goes back to the applied 35.
    form->ChangeSize1->Click();
    EXPECT_FALSE(form->Edit1.visible);
    EXPECT_EQ(form->Edit1.Text(), "35") << "closing shows the size last applied";
    EXPECT_EQ(form->Edit1.fontColor, clBlack);
}

TEST_F(LensOptions, KeysAndExit)
{
    int helps = 0;
    int terminations = 0;
    // Both handlers are replaced by counters, so that neither a help page opens nor the test
    // program ends when F1 or Exit is used.
    form->Help1->onClick = [&helps](TMenuItem&) { ++helps; };
    form->ApplicationTerminate = [&terminations] { ++terminations; };
    form->FormKeyDown(FormKey::Enter);
    form->FormKeyDown(FormKey::Other);
    EXPECT_EQ(helps, 0);
    // The key goes through the Help item's own click handler, so the counter rises just as it
    // would for a click in the menu.
    form->FormKeyDown(FormKey::F1);
    EXPECT_EQ(helps, 1);

    form->ChangeSize1->Click();
    form->Edit1.Type('x');
    form->FormKeyDown(FormKey::F1);
    EXPECT_EQ(helps, 2) << "F1 also while the size field is open and red";

    EXPECT_EQ(terminations, 0);
    form->Exit1->Click();
    EXPECT_EQ(terminations, 1);
}

TEST_F(LensOptions, MarksAlwaysShowTheSettings)
{
    // The item pointers are taken once, which works because this test never calls Start again.
    TMenuItem* options[] = { form->N0251, form->N051, form->N11, form->N151, form->N21, form->N31, form->N41, form->N81,
        form->N161, form->N321, form->N641, form->Smooth1, form->Square1, form->Circle1, form->Roundsquare1,
        form->Diamond1, form->Frame1, form->Grid1, form->Spotlight1, form->InvertColors1, form->Grayscale1,
        form->FlipHorizontally1, form->FlipVertically1, form->RotateClockwise1, form->RotateCounterclockwise1,
        form->DontRotate, form->PermaMode1 };
    TLabel* presets[] = { &form->Label2, &form->Label3, &form->Label4 };
    // The fixed seed gives the same clicks on each run, so a failure at some click number can be
    // reached again. The state is never reset, so a failure may need all the clicks before it.
    std::mt19937 random(1216);
    for (int click = 0; click < 3000; ++click) {
        std::string chosen;
        // About one click in twenty goes to a preset, which changes several settings at once; the
        // others go to menu items.
        if (random() % 20 == 0) {
            TLabel* preset = presets[random() % std::size(presets)];
            chosen = preset->Name;
            preset->Click();
        } else {
            TMenuItem* item = options[random() % std::size(options)];
            chosen = item->Name;
            item->Click();
        }
        SCOPED_TRACE(testing::Message() << "click " << click << " on " << chosen);
        // The marks are checked after every single click, not just at the end, so the trace names
        // the click that broke the agreement.
        const LensSettings& s = Settings();
        int zoomsMarked = 0;
        for (const auto& zoom : form->Zoomfactor1->Items())
            zoomsMarked += zoom->Checked() ? 1 : 0;
        // ASSERT ends the test at the first difference; with EXPECT one wrong mark could be
        // reported again for thousands of later clicks.
        ASSERT_EQ(zoomsMarked, 1);
        const auto shapes = form->Shape1->Items();
        // Going over all the shapes shows both that the chosen one is marked and that no other is.
        for (std::size_t i = 0; i < shapes.size(); ++i)
            ASSERT_EQ(shapes[i]->Checked(), i == ShapeIndexOf(s)) << shapes[i]->Name;
        ASSERT_EQ(form->Smooth1->Checked(), s.Smooth);
        ASSERT_EQ(form->Frame1->Checked(), s.Frame);
        ASSERT_EQ(form->Grid1->Checked(), s.Grid);
        ASSERT_EQ(form->Spotlight1->Checked(), s.Spotlight);
        ASSERT_EQ(form->InvertColors1->Checked(), RasterOpOf(s) == lupix::raster::NOTSRCCOPY);
        ASSERT_EQ(form->Grayscale1->Checked(), s.Grayscale);
        ASSERT_EQ(form->FlipHorizontally1->Checked(), FlipXOf(s) == -1);
        ASSERT_EQ(form->FlipVertically1->Checked(), FlipYOf(s) == -1);
        ASSERT_EQ(form->RotateClockwise1->Checked(), s.Turn == QuarterTurn::Clockwise);
        ASSERT_EQ(form->RotateCounterclockwise1->Checked(), s.Turn == QuarterTurn::Counterclockwise);
        ASSERT_EQ(form->PermaMode1->Checked(), s.PermaMode);
    }
}

TEST_F(LensOptions, ARotateItemClickedOffLeavesNoTurnAndNoMark)
{
    form->RotateClockwise1->Click();
    EXPECT_EQ(Settings().Turn, QuarterTurn::Clockwise);
    // A rotate item can be clicked off, unlike a shape or a zoom.
    form->RotateClockwise1->Click();
    EXPECT_EQ(Settings().Turn, QuarterTurn::None);
    // With the turn clicked off, the group is left with no mark at all: Don't Rotate stays
    // unmarked although the setting is None. Clicking that item, as below, is what brings its mark
    // back.
    for (const auto& item : form->FlipRotate1->Items())
        EXPECT_FALSE(item->Checked()) << item->Name;
    form->RotateCounterclockwise1->Click();
    EXPECT_EQ(Settings().Turn, QuarterTurn::Counterclockwise);
    form->DontRotate->Click();
    EXPECT_EQ(Settings().Turn, QuarterTurn::None);
    EXPECT_TRUE(form->DontRotate->Checked());
}

TEST_F(LensOptions, RememberSettingsFollowsTheShortcutAndIsAPlainCheckItem)
{
    const auto items = form->PopupMenu1.Items();
    // Pins the order Shortcut, Remember Settings, N1 with nothing in between, so an item inserted
    // there has to be a deliberate change.
    EXPECT_EQ(form->RememberSettings1->MenuIndex(), form->Shortcut1->MenuIndex() + 1);
    EXPECT_EQ(items[static_cast<std::size_t>(form->RememberSettings1->MenuIndex()) + 1].get(), form->N1);
    EXPECT_EQ(form->RememberSettings1->Caption, "Re&member Settings");
    EXPECT_FALSE(form->RememberSettings1->Checked());
    // PermaMode is marked first so that there is a mark to lose: in a shared radio group the next
    // click would clear it.
    form->PermaMode1->Click();
    form->RememberSettings1->Click();
    EXPECT_TRUE(form->RememberSettings1->Checked());
    EXPECT_TRUE(form->PermaMode1->Checked()) << "it belongs to no radio group";
    EXPECT_EQ(Settings().PermaMode, true);
    // A second click takes the mark off again, which a radio item would not allow.
    form->RememberSettings1->Click();
    EXPECT_FALSE(form->RememberSettings1->Checked());
}

TEST_F(LensOptions, AppliedSettingsShowAsIfChosen)
{
    // Every field named here differs from its default, so a field that ApplySettings forgot would
    // show. FlipVertically is left out and keeps its default, which gives an item that must stay
    // unmarked.
    LensSettings remembered { .LensSize = 120,
        .Zoom = MenuZoom::Eight,
        .Shape = MenuShape::RoundSquare,
        .Invert = true,
        .FlipHorizontally = true,
        .Turn = QuarterTurn::Clockwise,
        .Smooth = true,
        .Frame = false,
        .Grid = true,
        .Spotlight = true,
        .Grayscale = true,
        .PermaMode = true };
    form->ApplySettings(remembered);
    EXPECT_EQ(Settings(), remembered);
    // Applying settings also fills the size field, where a preset leaves its text alone.
    EXPECT_EQ(form->Edit1.Text(), "120");
    EXPECT_EQ(form->Edit1.fontColor, clBlack);
    for (TMenuItem* marked : { form->N81, form->Roundsquare1, form->InvertColors1, form->FlipHorizontally1,
             form->RotateClockwise1, form->Smooth1, form->Grid1, form->Spotlight1, form->Grayscale1, form->PermaMode1 })
        EXPECT_TRUE(marked->Checked()) << marked->Name;
    for (TMenuItem* unmarked : { form->N21, form->Square1, form->FlipVertically1, form->DontRotate, form->Frame1 })
        EXPECT_FALSE(unmarked->Checked()) << unmarked->Name;
    // Choosing goes on from there as from any other state.
    form->N21->Click();
    // The turn came from ApplySettings and not from a click, yet Don't Rotate has to find and
    // clear it.
    form->DontRotate->Click();
    EXPECT_EQ(ZoomNumOf(Settings()), 2);
    EXPECT_EQ(Settings().Turn, QuarterTurn::None);
    EXPECT_TRUE(form->DontRotate->Checked());

    // Without the parallelogram transfer the menu has no turn to show, so there is none.
    Start(false);
    // The same settings are applied where turns are not available: the turn is dropped on the way
    // in and everything else is kept, so just that one field changes in the expected value below.
    form->ApplySettings(remembered);
    remembered.Turn = QuarterTurn::None;
    EXPECT_EQ(Settings(), remembered);
    EXPECT_TRUE(form->DontRotate->Checked());
    EXPECT_FALSE(form->RotateClockwise1->Checked());
}

// A mark that is wrong, set by program without a click, changes nothing a click does: the
// handlers go by the settings, and the marks are drawn from them again after the click.
TEST_F(LensOptions, TheSettingsDecideAndAMarkSetAstrayIsDrawnAgain)
{
    // Items are given as pointers to members, since each row starts over and must find them in the
    // form of its own round.
    struct Case {
        const char* name;
        TMenuItem* TKORAzoomform::*astray;
        TMenuItem* TKORAzoomform::*clicked;
        bool (*holds)(const LensSettings&);
        const char* marks;
    };
    // In the first six rows the stray mark sits on the clicked item itself: a handler that toggled
    // by the mark would see "on" and switch the option off, while the settings say off and the
    // click must switch it on. In the two rows after them the stray zoom or shape mark belongs to
    // another item, and the click has to clear it without adopting that zoom or shape.
    const Case cases[] = {
        { "the grid's click switches the grid on", &TKORAzoomform::Grid1, &TKORAzoomform::Grid1,
            [](const LensSettings& s) { return s.Grid; }, "N21 Square1 Frame1 Grid1 DontRotate" },
        { "the spotlight's click switches it on", &TKORAzoomform::Spotlight1, &TKORAzoomform::Spotlight1,
            [](const LensSettings& s) { return s.Spotlight; }, "N21 Square1 Frame1 Spotlight1 DontRotate" },
        { "grayscale's click switches it on", &TKORAzoomform::Grayscale1, &TKORAzoomform::Grayscale1,
            [](const LensSettings& s) { return s.Grayscale; }, "N21 Square1 Frame1 Grayscale1 DontRotate" },
        { "PermaMode's click switches it on", &TKORAzoomform::PermaMode1, &TKORAzoomform::PermaMode1,
            [](const LensSettings& s) { return s.PermaMode; }, "N21 Square1 Frame1 DontRotate PermaMode1" },
        { "a flip's click mirrors", &TKORAzoomform::FlipVertically1, &TKORAzoomform::FlipVertically1,
            [](const LensSettings& s) { return s.FlipVertically; }, "N21 Square1 Frame1 FlipVertically1 DontRotate" },
        { "a rotate item's click turns", &TKORAzoomform::RotateClockwise1, &TKORAzoomform::RotateClockwise1,
            [](const LensSettings& s) { return s.Turn == QuarterTurn::Clockwise; },
            "N21 Square1 Frame1 RotateClockwise1" },
        { "another item's click leaves the zoom", &TKORAzoomform::N81, &TKORAzoomform::Smooth1,
            [](const LensSettings& s) { return s.Zoom == MenuZoom::Two && s.Smooth; },
            "N21 Smooth1 Square1 Frame1 DontRotate" },
        { "another item's click leaves the shape", &TKORAzoomform::Diamond1, &TKORAzoomform::Frame1,
            [](const LensSettings& s) { return s.Shape == MenuShape::Square && !s.Frame; }, "N21 Square1 DontRotate" },
        { "Change Size opens the field", &TKORAzoomform::ChangeSize1, &TKORAzoomform::ChangeSize1,
            [](const LensSettings&) { return true; }, "N21 ChangeSize1 Square1 Frame1 DontRotate" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(true);
        ((*form).*(c.astray))->SetChecked(true);
        ((*form).*(c.clicked))->Click();
        EXPECT_TRUE(c.holds(Settings()));
        EXPECT_EQ(Marks(), c.marks);
    }
    // Looks at the form of the last round, so the Change Size row has to stay last in the table.
    // Its own predicate accepts any settings, because opening the field changes none.
    EXPECT_TRUE(form->Edit1.visible);
}

// What Remember Settings reads at start goes into the settings as if chosen, and the marks show
// it; a value the file gets wrong keeps its default.
TEST_F(LensOptions, ASettingsFileSetsTheSettingsAndTheMarks)
{
    // The expected settings name just what differs from the defaults, so a key that is absent from
    // the file is checked to keep its default as well.
    struct Case {
        const char* name;
        const char* file;
        LensSettings expected;
        const char* marks;
    };
    // In the last row the zoom, size, shape and grid lines are wrong, while the frame line after
    // them is good and must still count: one bad value spoils neither the file nor the lines that
    // follow it.
    const Case cases[] = {
        { "every option",
            "[General]\nZoom=8\nSize=120\nShape=diamond\nSmooth=true\nFrame=false\nGrid=true\nSpotlight=false\n"
            "InvertColors=true\nGrayscale=false\nFlipHorizontally=false\nFlipVertically=true\nPermaMode=true\n"
            "Rotation=counterclockwise\n",
            { .LensSize = 120,
                .Zoom = MenuZoom::Eight,
                .Shape = MenuShape::Diamond,
                .Invert = true,
                .FlipVertically = true,
                .Turn = QuarterTurn::Counterclockwise,
                .Smooth = true,
                .Frame = false,
                .Grid = true,
                .PermaMode = true },
            "N81 Smooth1 Diamond1 Grid1 InvertColors1 FlipVertically1 RotateCounterclockwise1 PermaMode1" },
        { "a fraction and a spotlight", "[General]\nZoom=0.25\nSize=999\nSpotlight=true\nRotation=none\n",
            { .LensSize = 999, .Zoom = MenuZoom::Quarter, .Spotlight = true },
            "N0251 Square1 Frame1 Spotlight1 DontRotate" },
        { "wrong values keep their defaults", "[General]\nZoom=7\nSize=0\nShape=hexagon\nGrid=maybe\nFrame=false\n",
            { .Frame = false }, "N21 Square1 DontRotate" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(true);
        // Left with no mark in the rotate group, which a file's settings show again.
        form->DontRotate->Click();
        // The text passes through both reading steps without a file on disk, and the callback
        // accepts every string it is asked about, so nothing is refused on its account.
        const lupix::settings::SettingsReading reading = lupix::settings::ReadSettingsText(
            lupix::settings::ReadIni(c.file).text, [](const std::string&) { return true; });
        // Just the lens part of what was read is applied to the form.
        form->ApplySettings(reading.state.lens);
        EXPECT_EQ(Settings(), c.expected);
        // Also holds for the row with Size=0: the refused size must leave the default 200 in the
        // field and not the 0 from the file.
        EXPECT_EQ(form->Edit1.Text(), std::to_string(c.expected.LensSize));
        EXPECT_EQ(Marks(), c.marks);
    }
}
