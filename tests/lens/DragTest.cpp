/*
 * Drives whole drags of the lens against a fake desktop and compares the resulting screen pixel by
 * pixel. Press, Move and Release set the fake pointer and call the form's mouse handlers, and the
 * form works on the desktop that Connect gave it. Expected pictures come from ExpectedFrame, which
 * draws one lens on a copy of the snapshot taken before the press. The tests cover what a release
 * leaves behind (nothing, the perma window, or a lens held by the timer), and how the screen comes
 * back after a close or a failed step. Tests that call Start again must call Connect after it.
 */
#include "support/FakeDesktop.h"
#include "support/LensFixture.h"
#include "support/Pictures.h"

#include "imaging/ImageOperations.h"
#include "lens/LensGeometry.h"
#include "lens/LensRenderer.h"

using namespace lupix::imaging;
using namespace lupix::lens;
using testing_support::FakeDesktop;
using testing_support::SamePixels;

namespace {

class Drag : public testing_support::LensTest {
protected:
    void SetUp() override
    {
        LensTest::SetUp();
        Connect();
    }
    // Gives the form its desktop and a known lens size. The size is odd, so with 21 / 2 = 10 the
    // lens reaches from 10 pixels before the centre to 10 after it.
    void Connect()
    {
        form->SetDesktop(&desktop);
        form->Edit1.SetText("21");
    }
    void Press(lupix::raster::Point at, MouseButton button = MouseButton::Left)
    {
        // The handler gets no position, so the pointer must be in place before the call.
        desktop.cursor = at;
        form->FormMouseDown(button, { button == MouseButton::Left, button == MouseButton::Right, false });
    }
    void Move(lupix::raster::Point to)
    {
        desktop.cursor = to;
        // Once a drag has ended or failed, the pointer still moves but the form hears nothing, so
        // a test can call this without checking first.
        if (form->LensUp())
            form->FormMouseMove(ssLeft);
    }
    void Release(MouseButton button = MouseButton::Left) { form->FormMouseUp(button, {}); }

    // The frame lupix-render would draw: the snapshot with one lens at `centre`.
    lupix::raster::Bitmap ExpectedFrame(const lupix::raster::Bitmap& snapshot, lupix::raster::Point centre)
    {
        // Draws on a clone because the snapshot is also the source that the lens magnifies.
        lupix::raster::Bitmap screen = snapshot.Clone();
        lupix::raster::Surface surface(screen);
        // A new renderer carries nothing over from an earlier frame. The settings are read at the
        // time of this call, so an option clicked between the real frame and this one would change
        // the expected picture.
        LensRenderer(FoundTransfer()).DrawLens(Settings(), snapshot, centre, surface);
        return screen;
    }

    FakeDesktop desktop;
};

} // namespace

TEST_F(Drag, LensFollowsThePointerAndTheReleasePutsTheScreenBack)
{
    // Must be taken before the press, since from then on the visible screen contains the lens.
    const lupix::raster::Bitmap before = desktop.Visible();
    Press({ 30, 20 });
    EXPECT_TRUE(desktop.captured);
    EXPECT_TRUE(desktop.alphaBlend);
    EXPECT_TRUE(desktop.cursorHidden);
    EXPECT_TRUE(form->LensUp());
    EXPECT_TRUE(SamePixels(desktop.Visible(), ExpectedFrame(before, { 30, 20 })));
    // The negative x checks that the last point is kept as given, without being clamped to the
    // screen.
    for (lupix::raster::Point p : { lupix::raster::Point { 34, 22 }, { 50, 40 }, { -5, 3 }, { 63, 47 } }) {
        Move(p);
        EXPECT_EQ(form->Lens().LastPoint(), p);
    }
    // Matches a single lens on an untouched snapshot, so each earlier position must have been
    // wiped on the way.
    EXPECT_TRUE(SamePixels(desktop.Visible(), ExpectedFrame(before, { 63, 47 })));
    Release(MouseButton::Right);
    EXPECT_TRUE(desktop.captured) << "only the left button ends a drag";
    Release();
    EXPECT_FALSE(desktop.captured);
    EXPECT_FALSE(desktop.alphaBlend);
    EXPECT_FALSE(desktop.cursorHidden);
    EXPECT_FALSE(form->LensUp());
    EXPECT_FALSE(form->HoldsSnapshot());
    EXPECT_FALSE(desktop.Holding());
    EXPECT_TRUE(SamePixels(desktop.Visible(), before));
}

TEST_F(Drag, PressesThatStartNothing)
{
    // Switched on by hand so that the press has a running timer to stop.
    form->Timer1.SetEnabled(true);
    Press({ 30, 20 }, MouseButton::Right);
    EXPECT_FALSE(form->Timer1.Enabled()) << "every press stops the timer";
    EXPECT_FALSE(form->HoldsSnapshot());

    form->ChangeSize1->Click();
    form->Edit1.SetText("2x");
    Press({ 30, 20 });
    EXPECT_FALSE(form->HoldsSnapshot()) << "a red size field blocks the drag";
    EXPECT_TRUE(form->Edit1.visible);

    // The same press now succeeds because the text is a valid number, which shows that the field's
    // content was what blocked the drag.
    form->Edit1.SetText("15");
    Press({ 30, 20 });
    EXPECT_TRUE(form->HoldsSnapshot());
    EXPECT_FALSE(form->Edit1.visible) << "the press closes the size editor";
    EXPECT_EQ(Settings().LensSize, 15);
    Release();

    // A move with the button held elsewhere draws nothing.
    form->FormMouseMove(ssLeft);
    EXPECT_FALSE(desktop.Holding());
}

TEST_F(Drag, SecondLeftPressStartsAFreshDrag)
{
    const lupix::raster::Bitmap before = desktop.Visible();
    Press({ 30, 20 });
    Move({ 40, 30 });
    Press({ 10, 10 });
    // No button release comes between the presses, so the second press itself has to end the first
    // drag. The surface must go back before the next Capture, or the new snapshot would contain
    // the old lens.
    EXPECT_EQ(desktop.log,
        (std::vector<std::string> {
            "AcquireScreenSurface", "Capture", "ReleaseScreenSurface", "AcquireScreenSurface", "Capture" }));
    EXPECT_TRUE(SamePixels(form->Lens().FrozenScreen(), before)) << "the old lens was gone before the new snapshot";
    Release();
    EXPECT_TRUE(SamePixels(desktop.Visible(), before));
}

TEST_F(Drag, PermaModeShowsTheLensInItsOwnWindow)
{
    const lupix::raster::Bitmap before = desktop.Visible();
    form->PermaMode1->Click();
    form->Circle1->Click();
    Press({ 30, 20 });
    Move({ 33, 25 });
    Release();
    EXPECT_TRUE(desktop.permaVisible);
    // The last centre is (33, 25): 33 - 10 = 23 and 25 - 10 = 15 give the top left corner, and
    // adding the size 21 gives 44 and 36.
    EXPECT_EQ(desktop.permaPlace, (lupix::raster::Rect { 23, 15, 44, 36 }));
    // What the release painted from: the snapshot with the last frame at (33, 25).
    LensRenderer renderer(FoundTransfer());
    lupix::raster::Bitmap screen = before.Clone();
    lupix::raster::Surface surface(screen);
    // PaintPermaSurface is given no centre, so this renderer must first draw a frame at the place
    // where the drag ended.
    renderer.DrawLens(Settings(), before, { 33, 25 }, surface);
    EXPECT_TRUE(SamePixels(desktop.permaPicture, renderer.PaintPermaSurface(Settings(), before)));
    EXPECT_TRUE(SamePixels(desktop.Visible(), before)) << "the screen is restored under the window";
    EXPECT_FALSE(form->HoldsSnapshot());

    // A left press hides the window before the next snapshot.
    desktop.log.clear();
    Press({ 10, 10 });
    // The whole log is compared, so the order counts: a window still up at Capture could end up in
    // the new snapshot.
    EXPECT_EQ(desktop.log, (std::vector<std::string> { "HidePermaWindow", "AcquireScreenSurface", "Capture" }));
    Release();
    EXPECT_TRUE(desktop.permaVisible);

    form->PermaMode1->Click();
    EXPECT_FALSE(desktop.permaVisible) << "switching PermaMode off hides the window";
    EXPECT_TRUE(SamePixels(desktop.Visible(), before));
}

TEST_F(Drag, WithoutTheTransferTheTimerHoldsTheLens)
{
    // Without the transfer the release cannot hand the lens to a perma window, so the form keeps
    // the snapshot and lets the timer repaint.
    Start(false);
    Connect();
    const lupix::raster::Bitmap before = desktop.Visible();
    form->PermaMode1->Click();
    Press({ 30, 20 });
    Move({ 35, 22 });
    Release();
    EXPECT_FALSE(desktop.permaVisible);
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_TRUE(form->HoldsSnapshot());
    EXPECT_FALSE(desktop.cursorHidden);
    const lupix::raster::Bitmap held = desktop.Visible();
    EXPECT_TRUE(SamePixels(held, ExpectedFrame(before, { 35, 22 })));

    // A tick repaints at the same place with the settings of the moment.
    desktop.cursor = { 5, 5 };
    form->Frame1->Click();
    form->Timer1.onTimer();
    EXPECT_EQ(form->Lens().LastPoint(), (lupix::raster::Point { 35, 22 }));
    EXPECT_TRUE(SamePixels(desktop.Visible(), ExpectedFrame(before, { 35, 22 })));

    // A right press stops the timer and keeps the lens; switching PermaMode off restores.
    Press({ 1, 1 }, MouseButton::Right);
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_TRUE(form->HoldsSnapshot());
    form->PermaMode1->Click();
    EXPECT_FALSE(form->HoldsSnapshot());
    EXPECT_TRUE(SamePixels(desktop.Visible(), before));
}

// The spotlight dims the screen around the lens while the button holds it, the lens key's
// toggle included; whatever the release leaves (nothing, the perma window, the lens the timer
// holds) shows nothing dimmed from the release on.
TEST_F(Drag, TheSpotlightLastsAsLongAsTheButtonHoldsTheLens)
{
    // What the release leaves on the screen; it selects both the set-up and the checks after the
    // release.
    enum class Kept { Nothing, PermaWindow, ByTimer };
    struct Case {
        const char* what;
        Kept kept;
    };
    const Case cases[] = {
        { "PermaMode off", Kept::Nothing },
        { "PermaMode", Kept::PermaWindow },
        { "PermaMode without the transfer", Kept::ByTimer },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.kept != Kept::ByTimer);
        Connect();
        const lupix::raster::Bitmap before = desktop.Visible();
        lupix::raster::Bitmap dimmed;
        DimBitmap(before, dimmed);
        if (c.kept != Kept::Nothing)
            form->PermaMode1->Click();
        form->Spotlight1->Click();
        // Expects the spotlight to be on when called and leaves it on again. It is switched off in
        // between because ExpectedFrame draws with the current settings and would otherwise dim
        // the picture itself.
        auto spotlitAt = [&](lupix::raster::Point centre) {
            // Inside the lens the frame without the spotlight, outside the dimmed snapshot.
            form->Spotlight1->Click();
            lupix::raster::Bitmap expected = ExpectedFrame(before, centre);
            form->Spotlight1->Click();
            lupix::raster::Surface surface(expected);
            // The whole picture minus the lens shape becomes the clip, so the copy of the dimmed
            // snapshot below cannot touch the lens. The 21 must match the size set in Connect.
            const lupix::raster::Region around = lupix::raster::Combine(lupix::raster::Region(expected.Bounds()),
                LensShape(Settings(), LensSquare(centre, 21)), lupix::raster::RGN_DIFF);
            lupix::raster::SelectObject(surface, around);
            lupix::raster::BitBlt(
                surface, 0, 0, expected.Width(), expected.Height(), dimmed, 0, 0, lupix::raster::SRCCOPY);
            return expected;
        };
        Press({ 30, 20 });
        EXPECT_TRUE(SamePixels(desktop.Visible(), spotlitAt({ 30, 20 })));
        Move({ 35, 22 });
        EXPECT_TRUE(SamePixels(desktop.Visible(), spotlitAt({ 35, 22 })));
        // No move follows, so the control has to repaint in place, and it must keep the setting
        // and the menu mark in step.
        form->LensControlUsed(LensControl::Spotlight);
        EXPECT_FALSE(Settings().Spotlight);
        EXPECT_FALSE(form->Spotlight1->Checked());
        EXPECT_TRUE(SamePixels(desktop.Visible(), ExpectedFrame(before, { 35, 22 }))) << "after D";
        form->LensControlUsed(LensControl::Spotlight);
        EXPECT_TRUE(form->Spotlight1->Checked());
        EXPECT_TRUE(SamePixels(desktop.Visible(), spotlitAt({ 35, 22 }))) << "after D again";
        Release();
        if (c.kept == Kept::ByTimer) {
            // The spotlight option is still on after the release, although the held lens is no
            // longer spotlit. It is therefore turned off just long enough to draw the expected
            // picture.
            form->Spotlight1->Click();
            const lupix::raster::Bitmap held = ExpectedFrame(before, { 35, 22 });
            form->Spotlight1->Click();
            EXPECT_TRUE(SamePixels(desktop.Visible(), held)) << "the lens the timer holds, at the release";
            form->Timer1.onTimer();
            EXPECT_TRUE(SamePixels(desktop.Visible(), held)) << "the lens the timer holds, at a tick";
            // Ends the hold, so that the checks shared by all three cases find the screen
            // restored.
            form->PermaMode1->Click();
        }
        EXPECT_EQ(desktop.permaVisible, c.kept == Kept::PermaWindow);
        EXPECT_TRUE(SamePixels(desktop.Visible(), before));
        EXPECT_TRUE(SamePixels(desktop.releasedSurface, before)) << "the screen surface is given back undimmed";
    }
}

TEST_F(Drag, ASizeChangedWhileTheLensIsHeldLeavesNoTrace)
{
    Start(false);
    Connect();
    const lupix::raster::Bitmap before = desktop.Visible();
    form->PermaMode1->Click();
    form->Edit1.SetText("31");
    Press({ 30, 20 });
    Release();
    // The size field changes the size while the timer holds a larger lens.
    form->Edit1.SetText("9");
    form->Timer1.onTimer();
    form->PermaMode1->Click();
    EXPECT_TRUE(SamePixels(desktop.Visible(), before));
}

TEST_F(Drag, EndingTheProgramDuringAHoldPutsTheScreenBack)
{
    const lupix::raster::Bitmap before = desktop.Visible();
    Press({ 30, 20 });
    Move({ 31, 21 });
    form->FormClose();
    EXPECT_FALSE(desktop.captured);
    EXPECT_FALSE(desktop.cursorHidden);
    EXPECT_FALSE(desktop.Holding());
    EXPECT_TRUE(SamePixels(desktop.Visible(), before));
}

// Whatever step of a drag fails, the drag ends as if released without PermaMode: the pointer
// let go and shown, the window opaque, the screen as it was, nothing held. The error still
// reaches the caller to be reported, and the next drag works.
TEST_F(Drag, AStepThatFailsEndsTheDragCleanly)
{
    // One failing step and the drag that reaches it: a press, then the given moves, then
    // optionally a release and a timer tick.
    struct Case {
        const char* name;
        FakeDesktop::Fault fault;
        bool permaMode = false;
        bool transfer = true;
        int moves = 2;
        bool release = false;
        bool tick = false;
    };
    // The number in a fault says which call fails. The press presents the first frame and each
    // move one more, so Present 3 is the second move and Present 4 the tick. The tick case needs
    // the transfer missing, since otherwise no timer holds the lens.
    const Case cases[] = {
        { "no memory for the snapshot", { "Capture", 1, true } },
        { "the first frame cannot be shown", { "Present", 1 } },
        { "a later frame cannot be shown", { "Present", 3 } },
        { "the perma window cannot be shown", { "ShowPermaWindow", 1 }, true, true, 2, true },
        { "a tick of the hold timer cannot be shown", { "Present", 4 }, true, false, 2, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.transfer);
        // Clears the log, surfaces and flags left by the previous case. The object keeps its
        // address, and Connect then sets up the form again.
        desktop = FakeDesktop {};
        Connect();
        if (c.permaMode)
            form->PermaMode1->Click();
        const lupix::raster::Bitmap before = desktop.Visible();
        // Armed last, so that no set-up step can use the fault up.
        desktop.fault = c.fault;
        // The failing step differs from case to case, so the whole drag runs as one call; the
        // exception skips whatever steps remain.
        auto drag = [&] {
            Press({ 30, 20 });
            for (int i = 0; i < c.moves; ++i)
                Move({ 31 + i, 21 });
            if (c.release)
                Release();
            if (c.tick)
                form->Timer1.onTimer();
        };
        EXPECT_ANY_THROW(drag());
        // Guards against a pass caused by some other exception while the planned fault was still
        // waiting.
        EXPECT_FALSE(desktop.fault) << "the fault happened";
        EXPECT_FALSE(desktop.captured);
        EXPECT_FALSE(desktop.alphaBlend);
        EXPECT_FALSE(desktop.cursorHidden);
        EXPECT_FALSE(form->LensUp());
        EXPECT_FALSE(form->Timer1.Enabled());
        EXPECT_FALSE(form->HoldsSnapshot());
        // Matters most when Capture fails: the screen surface has been acquired by then, and must
        // be given back although no snapshot exists.
        EXPECT_FALSE(desktop.Holding());
        EXPECT_FALSE(desktop.permaVisible);
        EXPECT_TRUE(SamePixels(desktop.releasedSurface, before)) << "the screen surface was put back";
        EXPECT_TRUE(SamePixels(desktop.Visible(), before));

        Press({ 10, 10 });
        Move({ 12, 14 });
        EXPECT_TRUE(SamePixels(desktop.Visible(), ExpectedFrame(before, { 12, 14 })));
        // With PermaMode left on, this release would show the window or leave the lens to the
        // timer, and the two checks after it expect a restored screen with nothing held.
        if (c.permaMode)
            form->PermaMode1->Click();
        Release();
        EXPECT_TRUE(SamePixels(desktop.Visible(), before));
        EXPECT_FALSE(desktop.Holding());
    }
}
