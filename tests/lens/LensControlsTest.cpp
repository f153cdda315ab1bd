/*
 * Brings a lens up through the form, by a mouse press or by the global shortcut, uses controls on
 * it and checks that the settings, the menu marks, the size field and the pixels of the fake
 * desktop agree. A lens goes by a release, by End, by the shortcut again or by a left click, and
 * the screen must then be as it was before; with PermaMode on, the release or the click leaves the
 * lens standing instead. Controls act only while a lens is up, so a test that expects a change
 * starts one first.
 */
#include "support/DesktopLensFixture.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace lupix::imaging;
using namespace lupix::lens;
using testing_support::FakeDesktop;
using testing_support::SamePixels;

namespace {

// The wheel's and the keyboard's controls while a lens is up, and the lens the global shortcut
// shows, on a desktop whose screen is a bitmap.
class LensControls : public testing_support::DesktopLensTest {
protected:
    // Gives the caption of the first checked row in the zoom submenu, or "none" when no row is
    // checked, so that a lost mark fails a comparison with a readable word.
    std::string MarkedZoom() const
    {
        for (const auto& item : form->Zoomfactor1->Items())
            if (item->Checked())
                return item->Caption;
        return "none";
    }
};

} // namespace

TEST_F(LensControls, TheWheelStepsThroughTheMenusZoomsAndStopsAtEitherEnd)
{
    // From the default 2 up to the end, then all the way down to the other end.
    struct Sweep {
        LensControl control;
        std::vector<std::string> marks; // the zoom marked after each step
        int num, den; // the zoom at the end
    };
    // The last zoom of each row stands twice: the step past the end must leave 64 or 0.25 in
    // force. The second row goes on from the 64 where the first one stops, so the order of the
    // rows matters.
    const Sweep sweeps[] = {
        { LensControl::ZoomIn, { "3", "4", "8", "16", "32", "64", "64" }, 64, 1 },
        { LensControl::ZoomOut, { "32", "16", "8", "4", "3", "2", "1.5", "1", "0.5", "0.25", "0.25" }, 1, 4 },
    };
    // One press serves both sweeps, so the same lens is redrawn through all the zooms without the
    // pointer moving.
    Press({ 30, 20 });
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.control == LensControl::ZoomIn ? "in" : "out");
        for (const std::string& zoom : sweep.marks) {
            form->LensControlUsed(sweep.control);
            EXPECT_EQ(MarkedZoom(), zoom);
            EXPECT_TRUE(ShowsLensAt({ 30, 20 })) << "at zoom " << zoom;
        }
        // The zoom is held as a fraction, so the lower end, 0.25, is checked as 1 over 4.
        EXPECT_EQ(ZoomNumOf(Settings()), sweep.num);
        EXPECT_EQ(ZoomDenOf(Settings()), sweep.den);
    }
    form->FormMouseUp(MouseButton::Left, {});
    EXPECT_TRUE(ScreenIsBack());
}

TEST_F(LensControls, TheGridAppearsOnceTheWheelReachesAZoomThatDrawsIt)
{
    SetMark(*form->Grid1, true);
    Press({ 30, 20 });
    // The picture at zoom 2 with the grid option already on; it is what the lens must look like
    // again after two steps in (3, 4) and two steps out (3, 2).
    const lupix::raster::Bitmap atTwo = desktop.Visible();
    form->LensControlUsed(LensControl::ZoomIn);
    form->LensControlUsed(LensControl::ZoomIn);
    EXPECT_EQ(MarkedZoom(), "4");
    // The mark stands for the option, not for whether lines are drawn at this zoom, so it stays
    // while the zoom changes.
    EXPECT_TRUE(form->Grid1->Checked());
    EXPECT_TRUE(ShowsLensAt({ 30, 20 }));
    form->LensControlUsed(LensControl::ZoomOut);
    form->LensControlUsed(LensControl::ZoomOut);
    EXPECT_TRUE(SamePixels(desktop.Visible(), atTwo)) << "back at 2 the lens has no grid again";
}

TEST_F(LensControls, ShiftWheelChangesTheSizeThroughTheSizeField)
{
    struct Case {
        const char* field;
        LensControl control;
        int expected;
    };
    // The sizes fit a step of a tenth of the size, rounded down but at least 1: 21 goes to 23 or
    // 19, 200 to 220, 5 to 6. The result is held between 1 and 999, so 995 plus 99 ends at 999,
    // and 1 does not shrink to 0.
    const Case cases[] = {
        { "21", LensControl::Grow, 23 },
        { "21", LensControl::Shrink, 19 },
        { "200", LensControl::Grow, 220 },
        { "5", LensControl::Grow, 6 },
        { "4", LensControl::Shrink, 3 },
        { "1", LensControl::Shrink, 1 },
        { "995", LensControl::Grow, 999 },
        { "999", LensControl::Grow, 999 },
    };
    for (const Case& c : cases) {
        form->Edit1.SetText(c.field);
        Press({ 30, 20 });
        form->LensControlUsed(c.control);
        EXPECT_EQ(Settings().LensSize, c.expected) << "from " << c.field;
        // The new size must be written back into the field as well, or the text would still show
        // the size from before the step.
        EXPECT_EQ(form->Edit1.Text(), std::to_string(c.expected));
        EXPECT_TRUE(ShowsLensAt({ 30, 20 })) << "from " << c.field;
        // The release ends this lens, so that the next row can set the field and press with no
        // lens up.
        form->FormMouseUp(MouseButton::Left, {});
        EXPECT_TRUE(ScreenIsBack()) << "from " << c.field;
    }
}

// Each control changes the settings as the menu, a preset label or the size field would, the
// marks follow, and the lens shows the change at once.
TEST_F(LensControls, EachControlChangesTheSettingsTheMarksFollowAndTheLensShowsIt)
{
    // The predicate checks the one setting the control is for; the marks name the checked menu
    // items in full, so a control that also disturbed another option would fail there.
    struct Case {
        LensControl control;
        bool (*holds)(const LensSettings&);
        const char* marks;
    };
    // Frame is on by default, so its control is the one that takes a mark away. Grow changes no
    // mark: its 23 is one step up from the fixture's size of 21.
    const Case cases[] = {
        { LensControl::ZoomIn, [](const LensSettings& s) { return s.Zoom == MenuZoom::Three; },
            "N31 Square1 Frame1 DontRotate" },
        { LensControl::ZoomOut, [](const LensSettings& s) { return s.Zoom == MenuZoom::OneAndAHalf; },
            "N151 Square1 Frame1 DontRotate" },
        { LensControl::Grow, [](const LensSettings& s) { return s.LensSize == 23; }, "N21 Square1 Frame1 DontRotate" },
        { LensControl::Smooth, [](const LensSettings& s) { return s.Smooth; },
            "N21 Smooth1 Square1 Frame1 DontRotate" },
        { LensControl::Grid, [](const LensSettings& s) { return s.Grid; }, "N21 Square1 Frame1 Grid1 DontRotate" },
        { LensControl::Frame, [](const LensSettings& s) { return !s.Frame; }, "N21 Square1 DontRotate" },
        { LensControl::Invert, [](const LensSettings& s) { return s.Invert; },
            "N21 Square1 Frame1 InvertColors1 DontRotate" },
        { LensControl::Spotlight, [](const LensSettings& s) { return s.Spotlight; },
            "N21 Square1 Frame1 Spotlight1 DontRotate" },
        { LensControl::Preset1, [](const LensSettings& s) { return s.LensSize == 300 && ShapeIndexOf(s) == kCircle; },
            "N21 Circle1 Frame1 DontRotate" },
        { LensControl::Preset2,
            [](const LensSettings& s) { return s.LensSize == 350 && ShapeIndexOf(s) == kRoundSquare; },
            "N21 Roundsquare1 Frame1 DontRotate" },
        { LensControl::Preset3, [](const LensSettings& s) { return s.LensSize == 200 && ShapeIndexOf(s) == kSquare; },
            "N21 Square1 Frame1 DontRotate" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.control));
        // Each row starts over, and SetUp has to follow Start to prepare the new state; otherwise
        // options switched by the row before would show up in the marks.
        Start(true);
        SetUp();
        Press({ 20, 30 });
        // The lens is moved before the control is used, so the redraw has to happen at the
        // pointer's latest place and not where the button went down.
        Move({ 24, 26 });
        form->LensControlUsed(c.control);
        EXPECT_TRUE(c.holds(Settings()));
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_TRUE(ShowsLensAt({ 24, 26 }));
        form->FormMouseUp(MouseButton::Left, {});
        EXPECT_TRUE(ScreenIsBack());
    }
}

// From every zoom of the list, in and out go to the row beside it, or stay at either end; a
// zoom mark set astray by program moves nothing.
TEST_F(LensControls, TheZoomStepsToTheNeighbouringRowOfTheZoomList)
{
    const int rows = static_cast<int>(std::size(kZoomOptions));
    for (int row = 0; row < rows; ++row)
        for (int step : { 1, -1 }) {
            const ZoomOption& from = kZoomOptions[row];
            // The clamp makes the end rows their own neighbours: stepping out from row 0 gives row
            // 0 again.
            const ZoomOption& to = kZoomOptions[std::clamp(row + step, 0, rows - 1)];
            SCOPED_TRACE(std::string(from.caption) + (step > 0 ? " in" : " out"));
            LensSettings settings = Settings();
            settings.Zoom = from.zoom;
            form->ApplySettings(settings);
            // Sets a mark on 64 that the settings do not back. A step that started from the marks
            // would leave from 64 instead of from the row under test.
            form->N641->SetChecked(true);
            Press({ 30, 20 });
            form->LensControlUsed(step > 0 ? LensControl::ZoomIn : LensControl::ZoomOut);
            EXPECT_EQ(Settings().Zoom, to.zoom);
            EXPECT_EQ(MarkedZoom(), to.caption);
            EXPECT_TRUE(ShowsLensAt({ 30, 20 }));
            form->FormMouseUp(MouseButton::Left, {});
            EXPECT_TRUE(ScreenIsBack());
        }
}

TEST_F(LensControls, EndGivesTheScreenBackAtOnceAndPermaModeKeepsNothing)
{
    // With PermaMode on, a release would leave the lens on the screen, so this shows that End does
    // not count as a release.
    form->PermaMode1->Click();
    Press({ 30, 20 });
    Move({ 33, 25 });
    form->LensControlUsed(LensControl::End);
    EXPECT_TRUE(ScreenIsBack());
    EXPECT_FALSE(desktop.permaVisible);
    EXPECT_FALSE(form->Timer1.Enabled());
    // The button is still down: its moves and release do nothing more.
    Move({ 40, 30 });
    // PermaMode is still on here, so a drag that had survived End would now leave a lens behind.
    form->FormMouseUp(MouseButton::Left, {});
    EXPECT_TRUE(ScreenIsBack());
    EXPECT_FALSE(desktop.permaVisible);
}

TEST_F(LensControls, WithoutALensTheControlsChangeNothing)
{
    const LensSettings settings = Settings();
    // Takes a zoom step, a size step, a switch, a preset and End, as each kind could reach the
    // settings or the desktop by its own way.
    for (LensControl control :
        { LensControl::ZoomIn, LensControl::Grow, LensControl::Smooth, LensControl::Preset1, LensControl::End })
        form->LensControlUsed(control);
    EXPECT_EQ(Settings(), settings);
    // An empty log also rules out a change that was drawn and then undone.
    EXPECT_TRUE(desktop.log.empty());
}

TEST_F(LensControls, TheShortcutsLensFollowsThePointerUntilTheShortcutAgain)
{
    // The shortcut brings no coordinates with it, so the lens has to appear where the desktop says
    // the cursor is.
    desktop.cursor = { 30, 20 };
    form->HotkeyPressed();
    EXPECT_TRUE(form->HotkeyLensUp());
    EXPECT_TRUE(desktop.captured);
    EXPECT_TRUE(ShowsLensAt({ 30, 20 }));
    // The empty shift state means no button is held; the shortcut's lens follows such a move,
    // while a button drag does not.
    Move({ 40, 28 }, ShiftState {});
    EXPECT_TRUE(ShowsLensAt({ 40, 28 }));
    form->LensControlUsed(LensControl::ZoomIn);
    EXPECT_TRUE(ShowsLensAt({ 40, 28 }));
    form->HotkeyPressed();
    EXPECT_FALSE(form->HotkeyLensUp());
    EXPECT_TRUE(ScreenIsBack());
}

TEST_F(LensControls, ALeftClickEndsTheShortcutsLensAsAReleaseWould)
{
    form->PermaMode1->Click();
    desktop.cursor = { 30, 20 };
    form->HotkeyPressed();
    Move({ 35, 24 }, ShiftState {});
    form->FormMouseDown(MouseButton::Right, { false, true, false });
    EXPECT_TRUE(form->HotkeyLensUp()) << "only the left button ends it";
    form->FormMouseDown(MouseButton::Left, ssLeft);
    EXPECT_FALSE(form->HotkeyLensUp());
    EXPECT_TRUE(desktop.permaVisible) << "PermaMode keeps the lens as after a release";
    // The 21 pixel lens is centred on the last move: 35 - 10 = 25 and 24 - 10 = 14 give the
    // corner, and adding 21 gives 46 and 35.
    EXPECT_EQ(desktop.permaPlace, (lupix::raster::Rect { 25, 14, 46, 35 }));
    EXPECT_FALSE(desktop.captured);
    // The click's own release ends nothing and starts nothing.
    form->FormMouseUp(MouseButton::Left, {});
    EXPECT_TRUE(desktop.permaVisible);
    // The next press starts a drag as always.
    Press({ 10, 10 });
    EXPECT_TRUE(form->LensUp());
    // A new press takes the kept lens away before the drag shows its own; the release below then
    // keeps that one in turn.
    EXPECT_FALSE(desktop.permaVisible);
    form->FormMouseUp(MouseButton::Left, {});
    EXPECT_TRUE(desktop.permaVisible);
}

TEST_F(LensControls, TheShortcutDoesWhatAPressWouldNotAndLeavesAButtonDragAlone)
{
    form->Edit1.SetText("x");
    form->HotkeyPressed();
    EXPECT_FALSE(form->HotkeyLensUp()) << "a size field that is no number blocks it";
    EXPECT_TRUE(desktop.log.empty());

    form->Edit1.SetText("21");
    Press({ 30, 20 });
    // During a button drag the shortcut must neither end the drag nor take it over; the drag still
    // follows its moves and ends with its release.
    form->HotkeyPressed();
    EXPECT_TRUE(form->LensUp());
    EXPECT_FALSE(form->HotkeyLensUp());
    Move({ 31, 21 });
    EXPECT_TRUE(ShowsLensAt({ 31, 21 }));
    form->FormMouseUp(MouseButton::Left, {});
    EXPECT_TRUE(ScreenIsBack());

    // End takes the shortcut's lens away too.
    form->HotkeyPressed();
    form->LensControlUsed(LensControl::End);
    EXPECT_FALSE(form->HotkeyLensUp());
    EXPECT_TRUE(ScreenIsBack());
}

TEST_F(LensControls, AShortcutsLensThatFailsLeavesNoStaleState)
{
    // Lets the first Present succeed and the second fail, so the lens is already up when the move
    // that follows it throws.
    desktop.fault = FakeDesktop::Fault { "Present", 2 };
    desktop.cursor = { 30, 20 };
    form->HotkeyPressed();
    // The error has to reach the caller, yet the lens must be taken down on the way, which the
    // next two checks show.
    EXPECT_THROW(Move({ 31, 21 }, ShiftState {}), std::runtime_error);
    EXPECT_FALSE(form->HotkeyLensUp());
    EXPECT_TRUE(ScreenIsBack());
    // A button drag afterwards is a button drag: moves without the button do not move it.
    Press({ 30, 20 });
    // If the state of the failed shortcut's lens had survived, this move without a button would
    // carry the lens to 40, 30.
    Move({ 40, 30 }, ShiftState {});
    EXPECT_TRUE(ShowsLensAt({ 30, 20 }));
    form->FormMouseUp(MouseButton::Left, {});
    EXPECT_TRUE(ScreenIsBack());
}
