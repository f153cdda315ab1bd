/*
 * Runs Lupix on a test desktop and compares what the screen shows with pictures computed from the
 * screen before the press. SetUp borrows the shared desktop or takes the test's own, checks that
 * it is bare and has the screen share allowed where that is missing; TearDown ends the program and
 * checks that the background is back. Between them StartLupix keeps the settled picture `idle`,
 * WaitForIdleScreen turns it into the `before` picture of a press, and LensShown and ScreenIsBack
 * measure the drag against that. Desktops with scaled monitors are compared in device pixels, the
 * others in layout pixels, and `before` must come from the same side of that choice as the check
 * it is given to.
 */
#include "DesktopTest.h"

#include "ScreenChecks.h"
#include "ScreenCompare.h"
#include "Wait.h"
#include "XDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace e2e {

namespace {

// Ends the shared desktop once the tests have run, while main is still going, instead of leaving
// it to the destruction of static objects.
class SharedDesktopEnvironment : public testing::Environment {
public:
    void TearDown() override { SharedDesktopSlot().reset(); }
};

// GoogleTest owns and deletes the environment.
[[maybe_unused]] testing::Environment* const kSharedDesktopEnvironment
    = testing::AddGlobalTestEnvironment(std::make_unique<SharedDesktopEnvironment>().release());

// Whether the X server has the pointer at `sent` or a pixel beside it in either direction.
bool WithinAPixel(lupix::raster::Point seen, lupix::raster::Point sent)
{
    return std::abs(seen.x - sent.x) <= 1 && std::abs(seen.y - sent.y) <= 1;
}

// Gives an empty text for no names.
std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

// These names also become parts of test names through DesktopParamName, where GoogleTest takes
// only letters, digits and underscores and wants each name once.
const char* DesktopName(Desktop desktop)
{
    // No default case, so that a compiler can warn when a new desktop is not named here.
    switch (desktop) {
    case Desktop::X11:
        return "X11";
    case Desktop::X11Composited:
        return "X11Composited";
    case Desktop::Sway:
        return "Sway";
    case Desktop::SwayScale2:
        return "SwayScale2";
    case Desktop::Gnome:
        return "Gnome";
    }
    return "?";
}

// GoogleTest finds this by its name and argument type and prints the parameter with it, instead of
// its raw bytes.
void PrintTo(Desktop desktop, std::ostream* out) { *out << DesktopName(desktop); }

std::string DesktopParamName(const testing::TestParamInfo<Desktop>& info) { return DesktopName(info.param); }

// The result keeps the order of DesktopsOfThisRun, not that of `wanted`, and is empty when the run
// has none of them.
std::vector<Desktop> OnThisRun(std::initializer_list<Desktop> wanted)
{
    std::vector<Desktop> kinds;
    for (const Desktop kind : DesktopsOfThisRun())
        if (std::find(wanted.begin(), wanted.end(), kind) != wanted.end())
            kinds.push_back(kind);
    return kinds;
}

// Made on first use, so it does not depend on the order in which static objects of different
// source files are set up. It is handed out by reference so that callers can fill and empty it.
std::unique_ptr<TestDesktop>& SharedDesktopSlot()
{
    static std::unique_ptr<TestDesktop> shared;
    return shared;
}

// A desktop outside this run is refused before anything is started; in SetUp the exception becomes
// the test's failure.
TestDesktop& SharedDesktop(Desktop desktop)
{
    const std::vector<Desktop> kinds = DesktopsOfThisRun();
    if (std::find(kinds.begin(), kinds.end(), desktop) == kinds.end())
        throw std::logic_error(std::string("this run has no desktop ") + DesktopName(desktop));
    return StartSharedDesktop(desktop);
}

DesktopTest::DesktopTest(Desktop kind)
    : kind(kind)
{
}

// Only the address is kept, so `own` must outlive the test.
DesktopTest::DesktopTest(Desktop kind, TestDesktop& own)
    : kind(kind)
    , own_(&own)
{
}

TestDesktop& DesktopTest::StartDesktop() { return own_ != nullptr ? *own_ : SharedDesktop(kind); }

void DesktopTest::SetUp()
{
    // FAIL leaves SetUp before `input` exists. GoogleTest then skips the test's body but still
    // calls TearDown, which takes the missing `input` as its sign to do nothing.
    try {
        desktop = &StartDesktop();
    } catch (const std::exception& e) {
        FAIL() << "the desktop (" << DesktopName(kind) << ") did not start: " << e.what();
    }
    display = desktop->Connection();
    // The order matters from here on: the share dialog and the menus both work through this input.
    input.emplace(desktop->InputEnvironment(), [this](lupix::raster::Point at) { return desktop->InputPoint(at); });
    shareDialog.emplace(*desktop, *input);
    menus_.emplace(
        display, *input, [this] { return DescribeLupix(); },
        [this](lupix::raster::Point at) {
            // Opening the menu goes through PressOnWindow, so button 3 goes down only once the X
            // server has the pointer on the window.
            PressOnWindow(at, 3);
            input->Release(3);
        });
    input->MoveTo(desktop->RestingPointer());
    // Finds whatever an earlier test left on a shared desktop before it can spoil this test's
    // pictures.
    ASSERT_TRUE(WholeScreenShows(desktop->Background(), "the bare background before the test"));
    if (!desktop->ScreenShareAllowed()) {
        ASSERT_NO_FATAL_FAILURE(AllowScreenShare());
    }
}

void DesktopTest::TearDown()
{
    if (!input)
        return;
    // A test that failed between a press and its release leaves the button down, and on a shared
    // desktop the next test would inherit it.
    input->ReleaseHeldButtons();
    if (lupix) {
        // The text says what was wrong with the ending; empty means that it went as expected.
        const std::string ended = lupix->TerminateAsExpected();
        EXPECT_TRUE(ended.empty()) << ended;
        EXPECT_TRUE(WholeScreenShows(desktop->Background(), "the background after Lupix ended"));
        // Asked after the checks on the ending, so their failures print the output too, and before
        // the reset, which takes the output away.
        if (HasFailure())
            std::cout << "--- Lupix's output ---\n" << lupix->Output() << "--- end of Lupix's output ---\n";
        lupix.reset();
    }
    // Lupix deletes each picture the desktop saved for it as soon as it has read it.
    const std::vector<std::string> left = desktop->CaptureFilesLeft();
    EXPECT_TRUE(left.empty()) << "picture files left behind: " << Listed(left);
}

// A whole run of the program of its own: start, share, one drag, end. The test itself then begins
// on the bare background with no Lupix running.
void DesktopTest::AllowScreenShare()
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ShareTheScreenOnce());
    // The share's press was released before the desktop answered, and its capture may still
    // be reading the streams' first frames when the token is kept. A drag now waits for that
    // capture to end (one at a time), so that the program is not stopped with streams open.
    const lupix::raster::Rect screen = desktop->Output();
    LensSettings settings;
    settings.scale = desktop->LensScale();
    ASSERT_NO_FATAL_FAILURE(
        DragExpecting(settings, { (screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2 }));
    const std::string ended = lupix->TerminateAsExpected();
    ASSERT_TRUE(ended.empty()) << ended;
    // Emptied here so that a TearDown without a new start does not try to end the same program
    // again.
    lupix.reset();
    ASSERT_TRUE(WholeScreenShows(desktop->Background(), "the bare background after the screen share was allowed"));
}

// The press makes Lupix ask for the screen, which brings up the dialog. The button is released
// first because the dialog is answered through the same input.
void DesktopTest::ShareTheScreenOnce()
{
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->Release(1);
    ASSERT_TRUE(shareDialog->Shown(mainWindow.rectOnRoot)) << "\n" << DescribeLupix();
    ASSERT_TRUE(shareDialog->Give(ScreenShareDialog::Answer::Share));
    ASSERT_TRUE(WaitUntil([&] { return desktop->ScreenShareAllowed(); }))
        << "Share in the dialog gave Lupix no restore token; the screen: "
        << SavePicture(desktop->CaptureWhole(), "screen-share-answered") << "\n"
        << DescribeLupix();
}

// Goes on in stages, each needing the one before: the window is mapped, put in its place, then
// painted and steady. Only then are its frame and the idle picture taken, as they would not hold
// for a window still moving.
void DesktopTest::StartLupix(const LupixOptions& options)
{
    lupix.emplace(*desktop, options);
    const std::optional<WindowInfo> found = WaitForMainWindowMapped(display, *lupix);
    ASSERT_TRUE(found) << "the main window (a window named \"Lupix\") was not mapped; " << DescribeLupix();
    // Kept before the next checks, whose messages describe the window through DescribeLupix.
    mainWindow = *found;
    ASSERT_TRUE(desktop->PlaceMainWindow(mainWindow)) << "; " << DescribeLupix();
    // Painted (the cream background shows), placed and no longer changing.
    SettledScreen shown
        = WaitForPaintedMainWindow(display, found->window, desktop->Capturer(), desktop->Output(), mainWindow);
    ASSERT_TRUE(shown.settled)
        << "the main window was mapped but the screen did not show it painted and steady with its "
           "cream background RGB(255, 251, 240); last picture: "
        << SavePicture(shown.picture, "main-window") << "\n"
        << DescribeLupix();
    mainFrame = desktop->FrameOf(mainWindow);
    // The window with its frame and shadow stays away from where the pointer rests, when that
    // shows.
    ASSERT_TRUE(Intersect(mainFrame, desktop->PointerMark()).IsEmpty())
        << "the main window stands where the pointer rests; " << DescribeLupix();
    // Moved out last, since the message about an unpainted window still needs the picture.
    idle = std::move(shown.picture);
}

// From the window's own coordinates to the root's: with the window at (100, 50), (10, 5) becomes
// (110, 55).
lupix::raster::Point DesktopTest::OnMainWindow(lupix::raster::Point client) const
{
    return { mainWindow.rectOnRoot.left + client.x, mainWindow.rectOnRoot.top + client.y };
}

lupix::raster::Point DesktopTest::DragHandle() const { return DragHandleOf(mainWindow.rectOnRoot); }

// Returns false when the X server does not report the pointer near `at` in time. For a window from
// (0, 0) to (200, 100) and `at` (20, 10), the pointer goes to (60, 30) first, so one that already
// stood at `at` is moved away and back.
bool DesktopTest::PointerOnWindowAt(lupix::raster::Point at, const lupix::raster::Rect& window)
{
    // The last motion comes from halfway to the window's middle.
    input->MoveTo({ (at.x + (window.left + window.right) / 2) / 2, (at.y + (window.top + window.bottom) / 2) / 2 });
    input->MoveTo(at);
    // A window that sway centred stands at half pixels, and Xwayland cuts the pointer's
    // position within it to the pixel to the left and above.
    return WaitUntil([&] { return WithinAPixel(PointerPosition(display), at); });
}

// Waits for the pointer before pressing, or the press could land elsewhere. The button stays down
// on return: the caller releases it, or TearDown does.
void DesktopTest::PressOnWindow(lupix::raster::Point at, int button)
{
    ASSERT_TRUE(PointerOnWindowAt(at, mainWindow.rectOnRoot))
        << "sent the pointer to (" << at.x << ", " << at.y << "), the X server has it elsewhere; " << DescribeLupix();
    input->Press(button);
}

void DesktopTest::PressOnMainWindow() { ASSERT_NO_FATAL_FAILURE(PressOnWindow(DragHandle(), 1)); }

void DesktopTest::ChooseFromMenu(PopupMenuItem item, std::optional<int> subItem)
{
    ASSERT_NO_FATAL_FAILURE(menus_->Choose(lupix->Pid(), mainWindow.rectOnRoot, item, subItem));
}

// `idle` was taken with the pointer at rest, but during a press it is on the window, so the mark's
// area is filled from the background. This cuts nothing off the window: StartLupix has checked
// that the frame does not touch the mark.
lupix::raster::Bitmap DesktopTest::IdleBeforePress() const
{
    return WithAreasFrom(idle, desktop->Background(), { desktop->PointerMark() });
}

void DesktopTest::WaitForIdleScreen(lupix::raster::Bitmap& before)
{
    // Built from the bare background plus two areas of `idle`, so a stray window that was already
    // in `idle` elsewhere is reported and not taken for normal.
    const lupix::raster::Bitmap onlyTheMainWindow
        = WithAreasFrom(desktop->Background(), idle, { mainFrame, desktop->PointerMark() });
    ASSERT_TRUE(WholeScreenShows(onlyTheMainWindow, "the desktop with only the main window on it, as at start"))
        << DescribeLupix();
    // Without scaled monitors `before` is computed from `idle`. Otherwise it has to be captured
    // anew, as `idle` holds layout pixels and the checks then compare device pixels. It is handed
    // back through the argument because GoogleTest's fatal assertions need a void function.
    if (desktop->ScaledMonitors().empty()) {
        before = IdleBeforePress();
        return;
    }
    try {
        before = desktop->CaptureDevice(desktop->DeviceOutput());
    } catch (const std::exception& e) {
        FAIL() << "the device picture of the idle screen: " << e.what();
    }
}

// An exception during the comparison becomes a failed assertion that names the check, so the
// caller still gets to release buttons and go on.
testing::AssertionResult DesktopTest::ScreenShows(const lupix::raster::Bitmap& expected,
    const lupix::raster::Rect& area, const std::string& what, const std::string& notes)
{
    try {
        return e2e::ScreenShows(desktop->Capturer(), expected, area, what, notes);
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << what << ": " << e.what();
    }
}

// Where the pointer shows in pictures, this moves it to its resting place and leaves its mark out
// of the comparison, so it is not for use in the middle of a drag. Elsewhere the pointer stays
// where it is.
testing::AssertionResult DesktopTest::WholeScreenShows(
    const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes)
{
    const lupix::raster::Rect mark = desktop->PointerMark();
    if (mark.IsEmpty())
        return ScreenShows(expected, Intersect(desktop->Output(), expected.Bounds()), what, notes);
    try {
        input->MoveTo(desktop->RestingPointer());
        return ScreenShowsOutside(expected, { mark }, what) << notes;
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << what << ": " << e.what();
    }
}

// Exceptions pass through here, unlike in ScreenShows; WholeScreenShows catches them for itself.
testing::AssertionResult DesktopTest::ScreenShowsOutside(
    const lupix::raster::Bitmap& expected, const std::vector<lupix::raster::Rect>& excluded, const std::string& what)
{
    return e2e::ScreenShowsOutside(desktop->Capturer(), desktop->Output(), expected, excluded, what);
}

testing::AssertionResult DesktopTest::DeviceScreenShows(
    const lupix::raster::Bitmap& expected, const std::string& what, const std::string& notes)
{
    try {
        return e2e::ScreenShows(desktop->DeviceCapturer(), expected, desktop->DeviceOutput(), what, notes);
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << what << ": " << e.what();
    }
}

// `expected` has to be the picture from WaitForIdleScreen, which chooses between device and layout
// pixels by the same condition.
testing::AssertionResult DesktopTest::ScreenIsBack(const lupix::raster::Bitmap& expected, const std::string& when)
{
    if (!desktop->ScaledMonitors().empty())
        return DeviceScreenShows(expected, "the device picture " + when + " should be as before the press");
    return WholeScreenShows(expected, "the screen " + when + " should be as before the press");
}

// The X server may have the pointer a pixel off, and the expected lens is drawn where the server
// has it: sent to (101, 57) and seen at (100, 57), the centre is (100, 57).
lupix::raster::Point DesktopTest::LensCentre(lupix::raster::Point centre)
{
    // The pointer was last sent somewhere else, so its position says nothing about this centre.
    if (input->LastMotionTo() != centre)
        return centre;
    lupix::raster::Point seen = centre;
    const bool near = WaitUntil([&] {
        seen = PointerPosition(display);
        return WithinAPixel(seen, centre);
    });
    // If it never came near, the asked centre is kept, so a lens that went astray fails the
    // comparison instead of moving the expectation along.
    return near ? seen : centre;
}

testing::AssertionResult DesktopTest::LensShown(
    const lupix::raster::Bitmap& before, lupix::raster::Point asked, const LensSettings& settings)
{
    const lupix::raster::Point centre = LensCentre(asked);
    std::string at = "(" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ")";
    if (centre != asked)
        at += ", where the X server has the pointer sent to (" + std::to_string(asked.x) + ", "
            + std::to_string(asked.y) + ")";
    try {
        const std::vector<ScaledMonitor> monitors = desktop->ScaledMonitors();
        if (!monitors.empty()) {
            testing::AssertionResult shown
                = DeviceScreenShows(ExpectedDeviceLensScreen(before, settings, monitors, centre),
                    "the device picture with the lens at " + at);
            // The recipe and the state of the windows are gathered only for a failure.
            if (!shown)
                shown << DeviceRenderRecipe(before, settings, monitors, centre) << DescribeLupix();
            return shown;
        }
        // With Spotlight set, or where the lens covers the screen, all of the output is compared;
        // otherwise only the lens's area, which LensArea works out from the centre, the size and
        // the output.
        const bool whole = desktop->LensCoversScreen() || settings.lens.Spotlight;
        const lupix::raster::Rect area
            = whole ? desktop->Output() : LensArea(centre, LensSizeOf(settings), desktop->Output());
        testing::AssertionResult shown = ScreenShows(ExpectedLensScreen(before, settings, centre), area,
            (whole ? "the whole screen with the lens at " : "the lens at ") + at);
        if (!shown)
            shown << RenderRecipe(before, settings, centre) << "\n" << DescribeLupix();
        return shown;
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << "the lens at " << at << ": " << e.what();
    }
}

// Chooses between device and layout pixels as LensShown does, but Spotlight does not widen the
// area here.
testing::AssertionResult DesktopTest::PermaLensShown(
    const lupix::raster::Bitmap& before, lupix::raster::Point asked, const LensSettings& settings)
{
    const lupix::raster::Point centre = LensCentre(asked);
    const std::vector<ScaledMonitor> monitors = desktop->ScaledMonitors();
    if (!monitors.empty())
        return DeviceScreenShows(ExpectedDevicePermaScreen(before, settings, monitors, centre),
            "the perma window's lens in the device picture");
    const lupix::raster::Rect area
        = desktop->LensCoversScreen() ? desktop->Output() : LensArea(centre, LensSizeOf(settings), desktop->Output());
    return ScreenShows(ExpectedPermaScreen(before, settings, centre), area, "the perma window's lens");
}

// Returns with button 1 still down, so that the caller can look at the lens or drag on before
// releasing.
testing::AssertionResult DesktopTest::DragDefaultLensTo(
    const lupix::raster::Bitmap& before, lupix::raster::Point centre)
{
    PressOnMainWindow();
    input->MoveTo(centre);
    return LensShown(before, centre);
}

void DesktopTest::DragExpecting(const LensSettings& settings, lupix::raster::Point centre)
{
    input->MoveTo(DragHandle());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo(centre);
    // Not a fatal check: with a wrong lens the button must still be released and the screen's
    // return checked.
    EXPECT_TRUE(LensShown(before, centre, settings));
    input->Release(1);
    EXPECT_TRUE(ScreenIsBack(before, "after the release"));
}

// Message boxes carry the same title as the main window, so a count of 2 means one box beside it.
// Override-redirect windows are left out.
bool DesktopTest::WaitForWindowsTitledLupix(std::size_t count)
{
    return WaitUntil([&] { return ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude).size() == count; });
}

// Told from the main window by its id alone, as the titles are the same; empty when no box is up.
std::optional<WindowInfo> DesktopTest::MessageBox()
{
    for (const WindowInfo& window : ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude))
        if (window.window != mainWindow.window)
            return window;
    return std::nullopt;
}

void DesktopTest::CloseMessageBox()
{
    const std::optional<WindowInfo> box = MessageBox();
    ASSERT_TRUE(box) << "no message box is up; " << DescribeLupix();
    // Keys go to the window with the keyboard focus, so the box is clicked before Return is sent:
    // at mid width, 10 pixels below its top edge, which is (300, 110) for a box from 200 to 400
    // with its top at 100.
    input->MoveTo({ (box->rectOnRoot.left + box->rectOnRoot.right) / 2, box->rectOnRoot.top + 10 });
    input->Click(1);
    input->Keys({ "Return" });
    ASSERT_TRUE(WaitUntil([&] { return !MessageBox().has_value(); }))
        << "Return should close the box; " << DescribeLupix();
}

// A viewable window that lies wholly outside the output does not count as shown.
bool DesktopTest::WindowShown(const std::string& name)
{
    const std::vector<WindowInfo> windows = ViewableWindowsNamed(display, name);
    return std::any_of(windows.begin(), windows.end(),
        [&](const WindowInfo& window) { return !Intersect(window.rectOnRoot, desktop->Output()).IsEmpty(); });
}

bool DesktopTest::PointerHidden() const { return PointerInvisible(display); }

// Made for failure messages, so it has to work at any stage: before the start, after the program
// ended and when its window is gone.
std::string DesktopTest::DescribeLupix()
{
    if (!lupix)
        return "Lupix is not running";
    std::string text = lupix->Running() ? "Lupix is running" : "Lupix has ended: it " + lupix->DescribeEnd();
    const std::optional<WindowInfo> client = DescribeWindow(display, mainWindow.window);
    if (!client)
        return text + "; its main window is not there; the windows on the screen:\n" + DescribeViewableWindows(display);
    const std::optional<std::uint32_t> state = FirstProperty32(display, mainWindow.window, "WM_STATE");
    // Indexed by the first value of WM_STATE, so the order is fixed: 1 is normal and 3 iconic. A
    // missing property or a value of 5 and more reads "unknown".
    const char* const states[] = { "withdrawn", "normal", "zoomed", "iconic", "inactive" };
    const lupix::raster::Rect& r = client->rectOnRoot;
    return text + "; its main window is " + (client->viewable ? "viewable" : "not viewable") + " at "
        + std::to_string(r.left) + "," + std::to_string(r.top) + " (" + std::to_string(r.Width()) + "x"
        + std::to_string(r.Height()) + "), window manager state " + (state && *state < 5 ? states[*state] : "unknown")
        + "; the windows on the screen:\n" + DescribeViewableWindows(display);
}

} // namespace e2e
