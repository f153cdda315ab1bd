#include "support/DesktopLensFixture.h"

#include <stdexcept>
#include <string>

using namespace lupix::lens;
using testing_support::FakeDesktop;
using testing_support::SamePixels;

namespace {

// The lens's states and the events that move it between them, on a desktop that answers a
// request for a snapshot later, when the test says, as a compositor does (the desktop that
// answers at once is the drag tests' and the lens controls' tests').
class LensStates : public testing_support::DesktopLensTest {
protected:
    void SetUp() override
    {
        answersAtOnce = false;
        DesktopLensTest::SetUp();
    }
    LensState State() const { return form->Lens().State(); }

    // Nothing of a lens on the screen, in the pointer or in the main window's look.
    bool NothingShown() const
    {
        return SamePixels(desktop.Visible(), before) && !desktop.captured && !desktop.cursorHidden
            && !desktop.alphaBlend && !desktop.permaVisible;
    }
    // Nothing shown, and nothing held or awaited.
    bool NoLens() const { return ScreenIsBack() && !desktop.permaVisible && State() == LensState::None; }
};

} // namespace

TEST_F(LensStates, TheLensWaitsForTheSnapshotAndComesUpWhereThePointerIsThen)
{
    Press({ 30, 20 });
    EXPECT_EQ(State(), LensState::WaitingForSnapshot);
    EXPECT_TRUE(NothingShown()) << "no grab, no hidden pointer, no see-through window before the snapshot";
    EXPECT_FALSE(form->LensUp());

    // Presses and the shortcut meanwhile ask for nothing more.
    Press({ 31, 21 });
    form->HotkeyPressed();
    EXPECT_EQ(desktop.requests.size(), 1U);
    EXPECT_EQ(State(), LensState::WaitingForSnapshot);

    desktop.cursor = { 40, 28 };
    desktop.Answer();
    EXPECT_EQ(State(), LensState::FollowingDrag);
    EXPECT_TRUE(desktop.captured && desktop.cursorHidden && desktop.alphaBlend);
    EXPECT_TRUE(ShowsLensAt({ 40, 28 }));
    Release();
    EXPECT_TRUE(NoLens());
}

// A click shorter than the wait is a press and a release, as where the snapshot comes at once:
// the lens shows its one frame and goes, or stays as PermaMode says.
TEST_F(LensStates, AReleaseBeforeTheSnapshotEndsTheLensOnItsArrival)
{
    struct Case {
        const char* name;
        bool permaMode;
        bool transfer;
        LensState after;
    };
    const Case cases[] = {
        { "without PermaMode", false, true, LensState::None },
        { "PermaMode in the perma window", true, true, LensState::HeldInPermaWindow },
        { "PermaMode held by the timer", true, false, LensState::HeldOnScreen },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.transfer);
        if (c.permaMode)
            form->PermaMode1->Click();
        Press({ 30, 20 });
        Release();
        EXPECT_EQ(State(), LensState::WaitingForSnapshot);
        desktop.Answer();
        EXPECT_EQ(State(), c.after);
        EXPECT_FALSE(desktop.captured);
        EXPECT_FALSE(desktop.cursorHidden);
        EXPECT_EQ(desktop.permaVisible, c.after == LensState::HeldInPermaWindow);
        EXPECT_EQ(form->Timer1.Enabled(), c.after == LensState::HeldOnScreen);
        if (c.after == LensState::HeldInPermaWindow) {
            EXPECT_EQ(desktop.permaPlace, (lupix::raster::Rect { 20, 10, 41, 31 }));
        } else if (c.after == LensState::HeldOnScreen) {
            EXPECT_TRUE(ShowsLensAt({ 30, 20 }));
        } else {
            EXPECT_TRUE(NoLens());
        }
    }
}

TEST_F(LensStates, ASnapshotThatFailsIsReportedAndLeavesNothing)
{
    Press({ 30, 20 });
    try {
        desktop.Answer(0, "the desktop refused the screenshot");
        ADD_FAILURE() << "the failure should reach the caller to be reported";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "The screen could not be captured: the desktop refused the screenshot.");
    }
    EXPECT_TRUE(NoLens());

    // The next press asks again, and works.
    Press({ 12, 14 });
    desktop.Answer();
    EXPECT_TRUE(ShowsLensAt({ 12, 14 }));
    Release();
    EXPECT_TRUE(NoLens());
}

// A snapshot that never comes holds nothing; the program still ends cleanly, and an answer
// that comes after the wait was given up changes nothing.
TEST_F(LensStates, AnAnswerThatComesAfterTheWaitEndedIsLeft)
{
    Press({ 30, 20 });
    form->FormClose();
    EXPECT_TRUE(NoLens());
    desktop.Answer();
    EXPECT_TRUE(NoLens());

    // Given up, then asked again: only the new request's answer counts.
    Press({ 30, 20 });
    form->FormClose();
    Press({ 12, 14 });
    ASSERT_EQ(desktop.requests.size(), 2U);
    desktop.Answer(0);
    EXPECT_EQ(State(), LensState::WaitingForSnapshot);
    desktop.Answer(0);
    EXPECT_TRUE(ShowsLensAt({ 12, 14 }));
    Release();
    EXPECT_TRUE(NoLens());
}

TEST_F(LensStates, TheShortcutsLensWaitsTooAndEndsByTheShortcutOrAClick)
{
    struct Case {
        const char* name;
        // What ends the lens while its snapshot is still awaited.
        void (*end)(TKORAzoomform& form);
    };
    const Case cases[] = {
        { "the shortcut again", [](TKORAzoomform& form) { form.HotkeyPressed(); } },
        { "a left click",
            [](TKORAzoomform& form) {
                form.FormMouseDown(MouseButton::Left, ssLeft);
                form.FormMouseUp(MouseButton::Left, {});
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.cursor = { 30, 20 };
        form->HotkeyPressed();
        EXPECT_EQ(State(), LensState::WaitingForSnapshot);
        form->FormMouseUp(MouseButton::Left, {});
        desktop.Answer();
        EXPECT_EQ(State(), LensState::FollowingShortcut) << "a release is no end of the shortcut's lens";
        EXPECT_TRUE(ShowsLensAt({ 30, 20 }));
        form->HotkeyPressed();
        EXPECT_TRUE(NoLens());

        form->HotkeyPressed();
        c.end(*form);
        desktop.Answer();
        EXPECT_TRUE(NoLens());
        EXPECT_TRUE(desktop.requests.empty());
    }
}

TEST_F(LensStates, APressTakesAHeldLensOffBeforeItAsksForTheSnapshot)
{
    Restart(false);
    form->PermaMode1->Click();
    Press({ 30, 20 });
    desktop.Answer();
    Release();
    EXPECT_EQ(State(), LensState::HeldOnScreen);
    EXPECT_TRUE(ShowsLensAt({ 30, 20 }));

    Press({ 10, 10 });
    EXPECT_EQ(State(), LensState::WaitingForSnapshot);
    EXPECT_TRUE(SamePixels(desktop.requests.at(0).screen, before)) << "the snapshot holds no lens";
    EXPECT_FALSE(form->Timer1.Enabled());
    desktop.Answer();
    EXPECT_EQ(State(), LensState::FollowingDrag);
    // Switched off mid-drag nothing changes; the release then keeps nothing.
    form->PermaMode1->Click();
    EXPECT_EQ(State(), LensState::FollowingDrag);
    Release();
    EXPECT_TRUE(NoLens());
}

TEST_F(LensStates, PermaModeSwitchedOffOrOnLetsAKeptLensGo)
{
    form->PermaMode1->Click();
    Press({ 30, 20 });
    desktop.Answer();
    Release();
    EXPECT_EQ(State(), LensState::HeldInPermaWindow);
    EXPECT_FALSE(desktop.Holding()) << "the perma window keeps the lens; the screen is given back";
    form->PermaMode1->Click();
    EXPECT_TRUE(NoLens());
}

namespace {

// A desktop whose screen surface is at scale 2 and that has an extra view at scale 1, half its
// size, as where one monitor is at each: the lens is drawn on both, each at its own scale.
class LensViews : public LensStates {
protected:
    void SetUp() override
    {
        LensStates::SetUp();
        desktop.scale = DeviceScale::OfRatio(2.0);
        desktop.extraView.emplace();
        desktop.extraView->screen = testing_support::TestSnapshot(32, 24);
        desktop.extraView->ratio = { 1, 2 };
        viewBefore = desktop.VisibleView();
    }
    // Whether the view shows one lens at `centre` of its own, drawn at its scale from its own
    // picture.
    bool ViewShowsLensAt(lupix::raster::Point centre)
    {
        lupix::raster::Bitmap view = viewBefore.Clone();
        lupix::raster::Surface surface(view);
        LensRenderer(lupix::imaging::FoundTransfer()).DrawLens(Settings(), viewBefore, centre, surface);
        return SamePixels(desktop.VisibleView(), view);
    }

    lupix::raster::Bitmap viewBefore;
};

} // namespace

TEST_F(LensViews, EachViewShowsTheLensAtItsScaleAndTheReleaseRestoresBoth)
{
    Press({ 40, 28 });
    desktop.Answer();
    Move({ 30, 21 });
    EXPECT_TRUE(ShowsLensAt({ 30, 21 }));
    EXPECT_TRUE(ViewShowsLensAt({ 15, 10 })) << "the centre is the view's pixel under the screen's";
    EXPECT_FALSE(SamePixels(desktop.VisibleView(), viewBefore));
    Release();
    EXPECT_TRUE(NoLens());
    EXPECT_TRUE(SamePixels(desktop.extraView->released, viewBefore)) << "the view's surface was put back";
    EXPECT_TRUE(SamePixels(desktop.VisibleView(), viewBefore));
}

// A step that fails while the screen or the view is being drawn ends the lens with both put
// back, whichever was drawn last.
TEST_F(LensViews, AFailureMidFrameLeavesBothRestored)
{
    const FakeDesktop::Fault faults[] = { { "Present", 2 }, { "PresentView", 2 } };
    for (const FakeDesktop::Fault& fault : faults) {
        SCOPED_TRACE(fault.call);
        desktop.fault = fault;
        Press({ 40, 28 });
        desktop.Answer();
        EXPECT_ANY_THROW(Move({ 30, 21 }));
        EXPECT_FALSE(desktop.fault) << "the fault happened";
        EXPECT_TRUE(NoLens());
        EXPECT_TRUE(SamePixels(desktop.releasedSurface, before)) << "the screen surface was put back";
        EXPECT_TRUE(SamePixels(desktop.extraView->released, viewBefore)) << "the view's surface was put back";
    }
}
