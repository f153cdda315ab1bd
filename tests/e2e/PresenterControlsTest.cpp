// While the lens is up the wheel and the keys change it, and nothing below gets them; the global
// shortcut shows a lens without a button.
#include "ProbeWindow.h"
#include "Screen.h"
#include "ScreenCompare.h"
#include "Wait.h"
#include "X11Test.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace e2e {
namespace {

// The wheel's buttons: away from the user, and towards.
constexpr int kWheelAway = 4;
constexpr int kWheelTowards = 5;

// A probe below the lens: it shows the desktop, takes the keyboard, and tells whether a wheel
// notch or a key reached it.
lupix::raster::Rect ProbePlace(lupix::raster::Point centre)
{
    // A square of 120 by 120 pixels: around (700, 500) it runs from (640, 440) to (760, 560). It
    // lies well within the default lens of 200, so a pointer at the lens's centre is over the
    // probe too.
    return { centre.x - 60, centre.y - 60, centre.x + 60, centre.y + 60 };
}

using PresenterControls = X11Test;

TEST_F(PresenterControls, WheelAndKeysChangeTheLensDuringADragAndReachNothingBelow)
{
    const lupix::raster::Point centre { 700, 500 };
    ProbeWindow probe(display, ProbePlace(centre));
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    LensSettings settings;
    // The button stays down from here until the release after Esc, so that all the steps below
    // happen within one and the same drag.
    ASSERT_TRUE(DragDefaultLensTo(before, centre));
    // The two answers are dropped on purpose: whatever reached the probe before the steps must not
    // count in the checks after them.
    probe.Pressed();
    probe.KeyPressed();

    // `act` sends the real input and `change` makes the same change to the expected settings,
    // which are carried over from step to step.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<void(LensSettings&)> change;
    };
    // Each step starts from the lens the one before it left, so steps can't be reordered or
    // removed alone. The zoom goes from 2 to 3 and 4, and the size is taken from the current one:
    // 200 grows by 10 % to 220, and 220 shrinks by 10 % to 198, not back to 200.
    const Step steps[] = {
        { "a notch away: zoom 3", [&] { input->Click(kWheelAway); },
            [](LensSettings& s) { s.lens.Zoom = lupix::lens::MenuZoom::Three; } },
        { "another: zoom 4", [&] { input->Click(kWheelAway); },
            [](LensSettings& s) { s.lens.Zoom = lupix::lens::MenuZoom::Four; } },
        { "G: the grid, drawn at 4", [&] { input->Keys({ "g" }); }, [](LensSettings& s) { s.lens.Grid = true; } },
        { "Shift and a notch away: 10 % larger", [&] { input->ClickHolding("shift", kWheelAway); },
            [](LensSettings& s) { s.lens.LensSize = 220; } },
        { "Shift and a notch towards: 10 % smaller", [&] { input->ClickHolding("shift", kWheelTowards); },
            [](LensSettings& s) { s.lens.LensSize = 198; } },
        { "I: inverted", [&] { input->Keys({ "i" }); }, [](LensSettings& s) { s.lens.Invert = true; } },
        { "S: smooth", [&] { input->Keys({ "s" }); }, [](LensSettings& s) { s.lens.Smooth = true; } },
        { "F: no frame", [&] { input->Keys({ "f" }); }, [](LensSettings& s) { s.lens.Frame = false; } },
        { "-: zoom 3", [&] { input->Keys({ "minus" }); },
            [](LensSettings& s) { s.lens.Zoom = lupix::lens::MenuZoom::Three; } },
        { "+: zoom 4", [&] { input->Keys({ "plus" }); },
            [](LensSettings& s) { s.lens.Zoom = lupix::lens::MenuZoom::Four; } },
        { "a notch towards: zoom 3", [&] { input->Click(kWheelTowards); },
            [](LensSettings& s) { s.lens.Zoom = lupix::lens::MenuZoom::Three; } },
        { "1: the medium circle", [&] { input->Keys({ "1" }); },
            [](LensSettings& s) {
                // The preset replaces size, shape and zoom and also puts smooth, frame and
                // inversion back. The grid is left out here, so it stays switched on in the
                // expected settings from the G step onwards.
                s.lens.LensSize = 300;
                s.lens.Shape = static_cast<lupix::lens::MenuShape>(ShapeItem::Circle);
                s.lens.Zoom = lupix::lens::MenuZoom::Two;
                s.lens.Smooth = false;
                s.lens.Frame = true;
                s.lens.Invert = false;
            } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        step.change(settings);
        // Waiting for each lens before the next input keeps the steps apart; after a mismatch the
        // later steps would compare against settings the lens doesn't have, so the test stops.
        ASSERT_TRUE(LensShown(before, centre, settings));
    }
    EXPECT_FALSE(probe.Pressed()) << "a wheel notch during the lens reached the window below";
    EXPECT_FALSE(probe.KeyPressed()) << "a key during the lens reached the window below";

    // Esc gives the screen back at once, with the button still held.
    input->Keys({ "Escape" });
    // Checked before the release, since afterwards the release itself could be what took the lens
    // away.
    EXPECT_TRUE(ScreenIsBack(before, "after Esc"));
    EXPECT_TRUE(WaitUntil([&] { return !PointerHidden(); })) << "the pointer should show after Esc";
    // Moves with the button still held: the cancelled drag must not bring the lens back, which the
    // comparison after the release would show.
    input->MoveTo({ centre.x + 40, centre.y });
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release that followed Esc"));
    EXPECT_TRUE(WaitUntil([&] { return MainWindowOpaque(); })) << DescribeMainWindowOpacity();

    // The next drag has the lens as the controls left it.
    DragExpecting(settings, centre);
}

TEST_F(PresenterControls, EscKeepsNoPermaModeLens)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    ASSERT_TRUE(DragDefaultLensTo(before, { 900, 600 }));
    input->Keys({ "Escape" });
    // The release comes after Esc, and in PermaMode a release is what normally leaves the perma
    // window. The check below therefore covers both events.
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after Esc and the release in PermaMode"));
    // Windows that bypass the window manager are included, so that a perma window of either kind
    // would be found.
    EXPECT_TRUE(ViewableWindowsNamed(display, kPermaWindowName, OverrideRedirect::Include).empty())
        << "Esc should leave no perma window";
}

// The global shortcut, as a user presses it.
const std::vector<std::string> kShortcut { "super+alt+z" };

using HotkeyLens = X11Test;

TEST_F(HotkeyLens, FollowsThePointerWithoutAButtonAndAClickEndsIt)
{
    const lupix::raster::Point first { 800, 450 };
    ProbeWindow probe(display, ProbePlace(first));
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    lupix::raster::Bitmap idle;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(idle));
    // Another program has the keyboard, as during a talk.
    probe.Focus();
    // The shortcut's lens appears where the pointer already is, so the pointer has to be in place
    // before the keys are pressed.
    input->MoveTo(first);
    // Taken only after the probe has the keyboard, because the change of focus may redraw title
    // bars, and `idle` still shows them as they were before.
    lupix::raster::Bitmap before = SteadyScreen(display);
    input->Keys(kShortcut);
    ASSERT_TRUE(LensShown(before, first));
    EXPECT_TRUE(WaitUntil([&] { return PointerHidden(); }));
    // The shortcut's modifiers went down before its key, where the keyboard was.
    probe.KeyPressed();
    const lupix::raster::Point second { 1300, 700 };
    input->MoveTo(second);
    EXPECT_TRUE(LensShown(before, second));
    input->Click(kWheelAway);
    LensSettings zoom3;
    zoom3.lens.Zoom = lupix::lens::MenuZoom::Three;
    EXPECT_TRUE(LensShown(before, second, zoom3));
    input->MoveTo(first);
    // Takes the zoom from 3 back to the default 2. The comparison below uses default settings, and
    // so does the loop at the end of the test, which starts the lens twice more.
    input->Keys({ "minus" });
    EXPECT_TRUE(LensShown(before, first));
    EXPECT_FALSE(probe.Pressed()) << "the wheel during the shortcut's lens reached the window below";
    EXPECT_FALSE(probe.KeyPressed()) << "a key during the shortcut's lens reached the window below";
    input->Click(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the click that ended the shortcut's lens"));
    EXPECT_TRUE(WaitUntil([&] { return !PointerHidden(); }));
    // The click has to end the lens without being passed on, although the pointer is right over
    // the probe at `first`.
    EXPECT_FALSE(probe.Pressed()) << "the click that ended the lens reached the window below";
    // The keyboard is the probe's again.
    probe.Focus();
    input->Keys({ "g" });
    EXPECT_TRUE(WaitUntil([&] { return probe.KeyPressed(); })) << "keys should reach the window below again";

    // The shortcut again ends it, and so does Esc.
    for (const std::vector<std::string>& end : { kShortcut, std::vector<std::string> { "Escape" } }) {
        SCOPED_TRACE("ended by " + end.front());
        // The picture is renewed in each round, as the focus may have changed since the last one.
        // The pointer hasn't moved, so the lens is expected at `first` again.
        before = SteadyScreen(display);
        input->Keys(kShortcut);
        ASSERT_TRUE(LensShown(before, first));
        input->Keys(end);
        EXPECT_TRUE(ScreenIsBack(before, "after the lens ended"));
    }
}

TEST_F(HotkeyLens, InPermaModeTheClickLeavesTheLensOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    const lupix::raster::Point centre { 1000, 400 };
    input->MoveTo(centre);
    input->Keys(kShortcut);
    ASSERT_TRUE(LensShown(before, centre));
    input->Click(1);
    const bool kept = WaitUntil(
        [&] { return !ViewableWindowsNamed(display, kPermaWindowName, OverrideRedirect::Include).empty(); });
    EXPECT_TRUE(kept) << "the perma window should keep the lens";
    // The lens's square only: the window manager may draw the main window's title bar as that
    // of a window without the keyboard, which the perma window now has.
    EXPECT_TRUE(ScreenShows(
        ExpectedPermaScreen(before, {}, centre), LensArea(centre, 200, ScreenRect(display)), "the perma lens"));
    // Switching the mode off is what removes the kept lens; only then can the whole screen match
    // `before` again.
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
    EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
}

TEST_F(HotkeyLens, WorksWithTheMainWindowMinimised)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    // Xlib only sends the request here and the window manager carries it out, hence the wait below
    // until no window of that name is viewable.
    XIconifyWindow(display, mainWindow.window, DefaultScreen(display));
    XSync(display, False);
    ASSERT_TRUE(WaitUntil([&] { return ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude).empty(); }))
        << "the main window should be minimised";
    // Shows the desktop without the main window, so a main window brought back by the shortcut
    // would differ from it in the checks below.
    lupix::raster::Bitmap before = SteadyScreen(display);
    const lupix::raster::Point centre { 900, 500 };
    input->MoveTo(centre);
    input->Keys(kShortcut);
    ASSERT_TRUE(LensShown(before, centre));
    input->MoveTo({ 400, 300 });
    input->Click(kWheelAway);
    LensSettings zoom3;
    zoom3.lens.Zoom = lupix::lens::MenuZoom::Three;
    EXPECT_TRUE(LensShown(before, { 400, 300 }, zoom3));
    input->Keys({ "Escape" });
    EXPECT_TRUE(ScreenIsBack(before, "after Esc"));
    // The lens starts where the pointer was left, at (400, 300), and still has zoom 3: Esc ends
    // the lens but keeps the settings changed while it was up.
    input->Keys(kShortcut);
    ASSERT_TRUE(LensShown(before, { 400, 300 }, zoom3));
    input->Click(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the click"));
    EXPECT_TRUE(WaitUntil([&] { return !PointerHidden(); })) << "the pointer should show after the click";
}

// Grabs a combination on the root window for the test's own connection, with every lock state,
// as another program would that has the shortcut.
class ForeignGrab {
public:
    // X grabs keys by keycode, so the keysym is translated first. The sync makes sure the server
    // has handled the grabs before the test goes on to an action that should run into them.
    ForeignGrab(Display* display, KeySym key, unsigned modifiers)
        : display_(display)
        , keycode_(XKeysymToKeycode(display, key))
        , modifiers_(modifiers)
    {
        // A grab matches only the exact set of modifiers, so each lock state needs a grab of its
        // own: four for one combination.
        for (unsigned locks : kLocks)
            XGrabKey(display_, keycode_, modifiers_ | locks, DefaultRootWindow(display_), False, GrabModeAsync,
                GrabModeAsync);
        XSync(display_, False);
    }
    ~ForeignGrab()
    {
        // Releases the same four combinations, and the sync makes them free by the end of the
        // scope, which the test below relies on when it tries the shortcut again.
        for (unsigned locks : kLocks)
            XUngrabKey(display_, keycode_, modifiers_ | locks, DefaultRootWindow(display_));
        XSync(display_, False);
    }
    // A copy would release the grabs in its destructor while the first object still counts on
    // them.
    ForeignGrab(const ForeignGrab&) = delete;
    ForeignGrab& operator=(const ForeignGrab&) = delete;

private:
    static constexpr unsigned kLocks[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };
    // Borrowed from the caller: the connection must stay open until the destructor has run.
    Display* display_;
    int keycode_;
    unsigned modifiers_;
};

// The dialog if it is on the screen at this moment, otherwise nothing. It doesn't wait, so callers
// that expect a change wrap it in `WaitUntil`.
std::optional<WindowInfo> ShortcutDialog(Display* display)
{
    const auto found = ViewableWindowsNamed(display, "Lupix Shortcut", OverrideRedirect::Exclude);
    return found.empty() ? std::nullopt : std::optional<WindowInfo>(found.front());
}

TEST_F(HotkeyLens, AShortcutAnotherProgramHasIsRefusedWithAMessage)
{
    {
        // Taken before Lupix starts: one line says so, and the rest of Lupix works.
        ForeignGrab taken(display, XK_z, Mod4Mask | Mod1Mask);
        ASSERT_NO_FATAL_FAILURE(StartLupix());
        // Lupix's output may come some time after its window, so it is polled; if the line never
        // comes, the failure prints what was written instead.
        EXPECT_TRUE(WaitUntil([&] {
            return lupix->Output().find("the shortcut Super+Alt+Z is not available (another program has taken it)")
                != std::string::npos;
        })) << lupix->Output();
        lupix::raster::Bitmap before;
        ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
        ASSERT_TRUE(DragDefaultLensTo(before, { 600, 600 }));
        input->Release(1);
        ASSERT_TRUE(ScreenIsBack(before, "after the release"));
    }

    // Chosen in the dialog: Ctrl+Alt+Y, which another program takes before OK is pressed.
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Shortcut));
    ASSERT_TRUE(WaitUntil([&] { return ShortcutDialog(display).has_value(); })) << "the shortcut dialog should open";
    // Pressed before the grab below exists: with the grab in place the X server would hand the key
    // to the grabbing connection and the dialog would not see it.
    input->Keys({ "ctrl+alt+y" });
    {
        ForeignGrab taken(display, XK_y, ControlMask | Mod1Mask);
        input->Keys({ "Return" });
        // The two windows are the main window and the message box. The dialog has a title of its
        // own and is looked up separately.
        EXPECT_TRUE(WaitForWindowsTitledLupix(2)) << "a message box should say the desktop refused it; on the screen:\n"
                                                  << DescribeViewableWindows(display);
        // Closes the message box, which brings the count back to one; the dialog behind it must
        // remain.
        input->Keys({ "Return" });
        EXPECT_TRUE(WaitForWindowsTitledLupix(1));
        EXPECT_TRUE(ShortcutDialog(display).has_value()) << "the dialog stays open after a refusal";
    }
    // Now free: OK takes it, and it shows the lens.
    input->Keys({ "Return" });
    EXPECT_TRUE(WaitUntil([&] { return !ShortcutDialog(display).has_value(); })) << "OK should close the dialog";
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    // The pointer goes to its place first, because the new shortcut shows the lens there without a
    // further move.
    input->MoveTo({ 1200, 300 });
    input->Keys({ "ctrl+alt+y" });
    EXPECT_TRUE(LensShown(before, { 1200, 300 }));
    input->Keys({ "Escape" });
    EXPECT_TRUE(ScreenIsBack(before, "after Esc"));
}

} // namespace
} // namespace e2e
