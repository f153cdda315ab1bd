#include "GnomeTest.h"

#include "ScreenChecks.h"
#include "Wait.h"
#include "XDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// One session for all the tests of the process: a start costs more than a test.
std::unique_ptr<GnomeSession> sharedSession;
GnomeSession::Options sharedOptions;

class SessionEnvironment : public testing::Environment {
public:
    void TearDown() override { sharedSession.reset(); }
};

// GoogleTest owns and deletes the environment.
[[maybe_unused]] testing::Environment* const kSessionEnvironment
    = testing::AddGlobalTestEnvironment(std::make_unique<SessionEnvironment>().release());

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

GnomeSession& SharedGnomeSession()
{
    if (sharedSession)
        return *sharedSession;
    const auto start = std::chrono::steady_clock::now();
    // Now and then (once in about thirty starts here) the shell stalls before its Xwayland
    // answers anybody: a start that fails is tried once more, and the failure is shown.
    try {
        sharedSession = std::make_unique<GnomeSession>(sharedOptions);
    } catch (const std::exception& e) {
        std::cout << "The GNOME session did not start; trying once more. " << e.what() << "\n";
        sharedSession = std::make_unique<GnomeSession>(sharedOptions);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "GNOME session up in " << took.count() << " ms (Xwayland " << sharedSession->XwaylandDisplayName()
              << ")\n";
    return *sharedSession;
}

void UseSharedGnomeSessionOptions(GnomeSession::Options options) { sharedOptions = std::move(options); }

void GnomeTest::SetUp()
{
    try {
        session = &SharedGnomeSession();
    } catch (const std::exception& e) {
        FAIL() << "the GNOME session did not start: " << e.what();
    }
    display = session->Connection();
    input.emplace(session->InputEnvironment());
    ASSERT_TRUE(ScreenShowsWithPointerResting(session->Background(), "the bare background before the test"));
    if (!session->ScreenCastAllowed()) {
        ASSERT_NO_FATAL_FAILURE(AllowScreenShare());
    }
}

void GnomeTest::AllowScreenShare()
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ShareTheScreenOnce());
    const std::string ended = lupix->TerminateAsExpected();
    ASSERT_TRUE(ended.empty()) << ended;
    lupix.reset();
    ASSERT_TRUE(
        ScreenShowsWithPointerResting(session->Background(), "the bare background after the screen share was allowed"));
}

void GnomeTest::ShareTheScreenOnce()
{
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->Release(1);
    ASSERT_TRUE(ScreenShareDialogShown());
    ASSERT_TRUE(AnswerScreenShare(ShareAnswer::Share));
    ASSERT_TRUE(WaitUntil([&] { return session->ScreenCastAllowed(); }))
        << "Share in the dialog gave Lupix no restore token; the screen: "
        << SavePicture(session->CaptureWhole(), "gnome-screen-share-answered") << "\n"
        << DescribeLupix();
}

void GnomeTest::TearDown()
{
    if (!input)
        return;
    input->ReleaseHeldButtons();
    if (lupix) {
        const std::string ended = lupix->TerminateAsExpected();
        EXPECT_TRUE(ended.empty()) << ended;
        EXPECT_TRUE(ScreenShowsWithPointerResting(session->Background(), "the background after Lupix ended"));
        if (HasFailure())
            std::cout << "--- Lupix's output ---\n" << lupix->Output() << "--- end of Lupix's output ---\n";
        lupix.reset();
    }
    // Lupix deletes each picture the portal saved for it as soon as it has read it.
    EXPECT_TRUE(session->ScreenshotFilesInHome().empty())
        << "screenshot files left in the session user's home: " << Listed(session->ScreenshotFilesInHome());
}

void GnomeTest::StartLupix(const LupixOptions& options)
{
    lupix.emplace(*session, options);
    const std::optional<WindowInfo> found = WaitForMainWindowMapped(display, *lupix);
    ASSERT_TRUE(found) << "the main window (a window named \"Lupix\") was not mapped on Xwayland "
                       << session->XwaylandDisplayName() << "; " << DescribeLupix();
    mainWindow = *found;
    // Painted (the cream background shows), placed and no longer changing.
    SettledScreen shown
        = WaitForPaintedMainWindow(display, found->window, session->Capturer(), session->Output(), mainWindow);
    ASSERT_TRUE(shown.settled)
        << "the main window was mapped but the screen did not show it painted and steady with its "
           "cream background RGB(255, 251, 240); last picture: "
        << SavePicture(shown.picture, "gnome-main-window") << "\n"
        << DescribeLupix();
    // The window's frame and shadow stay well away from the corner where the pointer rests.
    ASSERT_TRUE(Intersect(Grown(mainWindow.rectOnRoot, 64, session->Output()), session->PointerCorner()).IsEmpty())
        << "the main window stands in the pointer's corner; " << DescribeLupix();
    idle = std::move(shown.picture);
}

lupix::raster::Bitmap GnomeTest::IdleWithoutPointer() const
{
    return WithAreasFrom(idle, session->Background(), { session->PointerCorner() });
}

void GnomeTest::PressOnMainWindow()
{
    const lupix::raster::Point at = DragHandleOf(mainWindow.rectOnRoot);
    const lupix::raster::Rect& window = mainWindow.rectOnRoot;
    // The last motion comes from inside the window, as a hand's would.
    input->MoveTo({ (at.x + (window.left + window.right) / 2) / 2, (at.y + (window.top + window.bottom) / 2) / 2 });
    input->MoveTo(at);
    lupix::raster::Point seen;
    ASSERT_TRUE(WaitUntil([&] { return (seen = PointerPosition(display)) == at; }))
        << "sent the pointer to (" << at.x << ", " << at.y << "), Xwayland has it at (" << seen.x << ", " << seen.y
        << "); " << DescribeLupix();
    input->Press(1);
}

testing::AssertionResult GnomeTest::ScreenShowsWithPointerResting(
    const lupix::raster::Bitmap& expected, const std::string& what)
{
    try {
        input->MoveTo(session->RestingPointer());
        return ScreenShowsOutside(session->Capturer(), session->Output(), expected, { session->PointerCorner() }, what);
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << what << ": " << e.what();
    }
}

testing::AssertionResult GnomeTest::LensShown(const lupix::raster::Bitmap& before, lupix::raster::Point centre)
{
    try {
        return e2e::LensShown(session->Capturer(), before, centre, LensSettings {}, [this] { return DescribeLupix(); });
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << "the lens at (" << centre.x << ", " << centre.y << "): " << e.what();
    }
}

namespace {

// The area of `picture`'s pixels inside `within` that `matches` and `background` lacks, when
// there are at least `least` of them; empty otherwise.
template <typename Matches>
lupix::raster::Rect AreaOf(const lupix::raster::Bitmap& picture, const lupix::raster::Bitmap& background,
    const lupix::raster::Rect& within, long least, const Matches& matches)
{
    lupix::raster::Rect found { within.right, within.bottom, within.left, within.top };
    long count = 0;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x) {
            const lupix::raster::ColorRef colour = picture.PixelColor(x, y);
            if (matches(colour) && colour != background.PixelColor(x, y)) {
                ++count;
                found = { std::min(found.left, x), std::min(found.top, y), std::max(found.right, x + 1),
                    std::max(found.bottom, y + 1) };
            }
        }
    return count >= least ? found : lupix::raster::Rect {};
}

// The dialog's body, as Adwaita paints it on GNOME 43 and 48 (its shadow and, on 43, its
// title bar are other colours), and its Share button, enabled.
bool DialogBody(lupix::raster::ColorRef colour)
{
    return colour.red >= 0xF8 && colour.red <= 0xFC && colour.green >= 0xF8 && colour.green <= 0xFC
        && colour.blue >= 0xF8 && colour.blue <= 0xFC;
}
bool SuggestedButton(lupix::raster::ColorRef colour) { return colour == lupix::raster::ColorRef { 0x35, 0x84, 0xE4 }; }
// The border of a monitor's button in GNOME 48's dialog.
bool MonitorButtonBorder(lupix::raster::ColorRef colour)
{
    return colour == lupix::raster::ColorRef { 0xCC, 0xCC, 0xCC };
}

} // namespace

bool GnomeTest::ScreenShareDialogUp(lupix::raster::Bitmap* shown)
{
    // The shell places the dialog by Lupix's window, differently between releases: it is
    // looked for on the whole output but Lupix's window and its frame.
    const lupix::raster::Rect frame = Grown(mainWindow.rectOnRoot, 64, session->Output());
    lupix::raster::Bitmap picture = session->CaptureWhole();
    const lupix::raster::Bitmap outsideFrame = WithAreasFrom(picture, session->Background(), { frame });
    shareDialog_ = AreaOf(outsideFrame, session->Background(), session->Output(), 200 * 100, DialogBody);
    if (shown != nullptr)
        *shown = std::move(picture);
    return !shareDialog_.IsEmpty();
}

testing::AssertionResult GnomeTest::ScreenShareDialogShown()
{
    lupix::raster::Bitmap shown;
    if (WaitUntil([&] { return ScreenShareDialogUp(&shown); }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the desktop's Screen Share dialog did not show; the screen: "
                                       << SavePicture(shown, "gnome-screen-share") << "\n"
                                       << DescribeLupix();
}

testing::AssertionResult GnomeTest::AnswerScreenShare(ShareAnswer answer)
{
    // A click on the dialog's empty foot gives it the keyboard, which Lupix's window had.
    const auto focusDialog = [&] {
        input->MoveTo({ (shareDialog_.left + shareDialog_.right) / 2, shareDialog_.bottom - 12 });
        input->Click(1);
    };
    if (answer == ShareAnswer::Cancel) {
        focusDialog();
        input->Keys({ "Escape" });
        return testing::AssertionSuccess();
    }
    // Share heads the dialog (in its title bar on 43, above the body). GNOME 48 has the only
    // monitor chosen already; of several it draws a button each, side by side, none chosen: a
    // click on each chooses it. GNOME 43 keeps Share disabled until a monitor is chosen: Tab
    // then reaches the first monitor and Space chooses it. Every further monitor is reached
    // with Ctrl+Down (a plain Down would choose it alone) and chosen with Space.
    // The band it stands in leaves out the blue of the ticked "Remember this selection" below.
    const lupix::raster::Rect heading = Intersect(
        { shareDialog_.left, shareDialog_.top - 60, shareDialog_.right, shareDialog_.top + 50 }, session->Output());
    lupix::raster::Rect share;
    const auto shareEnabled = [&] {
        share = AreaOf(session->CaptureWhole(), session->Background(), heading, 1000, SuggestedButton);
        return !share.IsEmpty();
    };
    if (!WaitUntil(shareEnabled, 1s)) {
        const int monitors = int(session->Kind().scales.size());
        const lupix::raster::Rect buttons
            = AreaOf(session->CaptureWhole(), session->Background(), shareDialog_, 2000, MonitorButtonBorder);
        if (!buttons.IsEmpty()) {
            for (int monitor = 0; monitor < monitors; ++monitor) {
                input->MoveTo({ buttons.left + (2 * monitor + 1) * buttons.Width() / (2 * monitors),
                    (buttons.top + buttons.bottom) / 2 });
                input->Click(1);
            }
        } else {
            focusDialog();
            std::vector<std::string> keys = { "Tab", "space" };
            for (int more = 1; more < monitors; ++more)
                keys.insert(keys.end(), { "ctrl+Down", "space" });
            input->Keys(keys);
        }
        if (!WaitUntil(shareEnabled))
            return testing::AssertionFailure() << "the dialog's Share button did not show enabled; the screen: "
                                               << SavePicture(session->CaptureWhole(), "gnome-screen-share-button");
    }
    input->MoveTo({ (share.left + share.right) / 2, (share.top + share.bottom) / 2 });
    input->Click(1);
    return testing::AssertionSuccess();
}

std::optional<WindowInfo> GnomeTest::MessageBox()
{
    for (const WindowInfo& window : ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude))
        if (window.window != mainWindow.window)
            return window;
    return std::nullopt;
}

std::string GnomeTest::DescribeLupix()
{
    if (!lupix)
        return "Lupix is not running";
    const std::string text = lupix->Running() ? "Lupix is running" : "Lupix has ended: it " + lupix->DescribeEnd();
    return text + "; the windows on Xwayland:\n" + DescribeViewableWindows(display);
}

} // namespace e2e
