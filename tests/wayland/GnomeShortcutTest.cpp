// The global shortcut in a GNOME session, with a shortcut that Remember Settings kept. GNOME 48's
// portal has the GlobalShortcuts interface and hands the request to GNOME Settings, which asks
// the user once, in its "Add Keyboard Shortcuts" dialog (Cancel and Add); it takes requests
// only from a program the portal knows by name, which Lupix gives it. Once added, the keys show
// the lens at the pointer and take it away again, and the next run does not ask. GNOME 43's portal has no such
// interface: nothing is bound, nothing asks, and the keys do nothing.
#include "GnomeTest.h"
#include "ScreenChecks.h"
#include "Wait.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kRememberedShortcut
    = "[General]\nZoom=2\nShape=square\nSize=200\nSmooth=false\nFrame=true\nGrid=false\nInvertColors=false\n"
      "Grayscale=false\nFlipHorizontally=false\nFlipVertically=false\nRotation=none\nPermaMode=false\n"
      "Shortcut=Ctrl+Alt+Y\n";
const std::vector<std::string> kShortcutKeys { "ctrl+alt+y" };

// Adwaita's colour for the suggested action of a dialog: the Add button's face.
constexpr lupix::raster::ColorRef kSuggestedAction = lupix::raster::ColorRef { 0x35, 0x84, 0xe4 };

bool Near(lupix::raster::ColorRef a, lupix::raster::ColorRef b)
{
    auto close = [](int x, int y) { return x - y < 16 && y - x < 16; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

// The button with the suggested action's solid face in `shown`: the rectangle around every run of
// at least 30 pixels of its colour in a row. Nothing else on the screen has such runs: the
// background picture changes colour every few pixels, shadowed or not.
std::optional<lupix::raster::Rect> SuggestedButton(const lupix::raster::Bitmap& shown)
{
    std::optional<lupix::raster::Rect> found;
    for (int y = 0; y < shown.Height(); ++y) {
        int run = 0;
        for (int x = 0; x < shown.Width(); ++x) {
            run = Near(shown.PixelColor(x, y), kSuggestedAction) ? run + 1 : 0;
            if (run < 30)
                continue;
            const lupix::raster::Rect piece { x + 1 - run, y, x + 1, y + 1 };
            found = found ? lupix::raster::Union(*found, piece) : piece;
        }
    }
    return found;
}

class GnomeShortcut : public GnomeTest {
protected:
    void TearDown() override
    {
        GnomeTest::TearDown();
        // The other tests' Lupix stays unnamed, under the permission that the session stored.
        // The screen share allowed here was Lupix's by its name: the next test allows its own.
        if (session != nullptr) {
            session->RemoveDesktopEntry();
            session->ForgetScreenCastPermission();
        }
    }

    // With the pointer on the screen's middle, the keys show the lens there, and the keys again
    // take it away. Use with ASSERT_NO_FATAL_FAILURE.
    void LensComesAndGoesWithTheKeys()
    {
        input->MoveTo(session->RestingPointer());
        idle = session->CaptureWhole();
        const lupix::raster::Bitmap before = IdleBeforePress();
        input->MoveTo({ 640, 420 });
        const auto pressed = std::chrono::steady_clock::now();
        input->Keys(kShortcutKeys);
        ASSERT_TRUE(LensShown(before, { 640, 420 }))
            << "the shortcut's keys should show the lens at the pointer; the session's log:\n"
            << session->Log();
        std::cout
            << "The lens showed within "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed).count()
            << " ms of the keys\n";
        input->Keys(kShortcutKeys);
        EXPECT_TRUE(WholeScreenShows(idle, "the screen after the keys again"));
    }

    // The main window with its frame and shadow, which the dialog may stand beside.
    lupix::raster::Rect MainWindowArea() const { return Grown(mainWindow.rectOnRoot, 100, session->Output()); }
};

TEST_F(GnomeShortcut, TheDesktopAsksOnceThenTheKeysShowTheLens)
{
    LupixOptions options;
    options.rememberedSettings = kRememberedShortcut;
    if (!session->OffersGlobalShortcuts()) {
        ASSERT_NO_FATAL_FAILURE(StartLupix(options));
        input->MoveTo({ 640, 420 });
        input->Keys(kShortcutKeys);
        std::this_thread::sleep_for(1s);
        EXPECT_TRUE(WholeScreenShows(idle, "the screen after the shortcut's keys, with nothing bound"));
        EXPECT_FALSE(MessageBox().has_value()) << "nothing should be said; " << DescribeLupix();
        return;
    }

    session->InstallDesktopEntry();
    session->AllowScreenshots(kLupixAppId);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartLupix(options));

    // The dialog comes from GNOME Settings once Lupix has asked; Add as a user would, with a click.
    std::optional<lupix::raster::Rect> add;
    lupix::raster::Bitmap shown;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shown = session->CaptureWhole();
            return (add = SuggestedButton(shown)).has_value();
        },
        30s, 100ms))
        << "GNOME's dialog with its Add button did not show; the screen: "
        << SavePicture(shown, "gnome-shortcut-no-dialog") << "; " << DescribeLupix();
    std::cout
        << "GNOME's dialog showed "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
        << " ms after Lupix started\n";
    input->MoveTo({ (add->left + add->right) / 2, (add->top + add->bottom) / 2 });
    input->Click(1);

    // The dialog goes, and nothing else asks. The main window, with its frame and shadow, may
    // be drawn a shade differently once the dialog has given back the focus: it is taken as it
    // is then.
    EXPECT_TRUE(WaitUntil([&] { return !SuggestedButton(session->CaptureWhole()).has_value(); }, 10s, 100ms))
        << "GNOME's dialog did not go after Add";
    EXPECT_TRUE(WholeScreenShows(
        WithAreasFrom(session->Background(), session->CaptureWhole(), { MainWindowArea() }), "the screen after Add"))
        << DescribeLupix();
    EXPECT_FALSE(MessageBox().has_value()) << "nothing of Lupix's should ask or say anything; " << DescribeLupix();
    // The desktop keeps a screen share's permission by the program's name, which Lupix now has:
    // it is asked for once more, as a user's first press under that name would. The nested shell
    // may leave its drawn pointer where Share was clicked until a window goes: this run ends
    // there, and the keys are tried in the next.
    session->ForgetScreenCastPermission();
    ASSERT_NO_FATAL_FAILURE(ShareTheScreenOnce());
    const std::string ended = lupix->TerminateAsExpected();
    ASSERT_TRUE(ended.empty()) << ended;
    lupix.reset();
    ASSERT_TRUE(WholeScreenShows(session->Background(), "the bare background after the share"));

    // The next run binds the keys that GNOME stored without asking again, and they show the lens.
    ASSERT_NO_FATAL_FAILURE(StartLupix(options));
    EXPECT_FALSE(WaitUntil([&] { return SuggestedButton(session->CaptureWhole()).has_value(); }, 3s, 100ms))
        << "GNOME asked again at the next start";
    ASSERT_NO_FATAL_FAILURE(LensComesAndGoesWithTheKeys());
}

} // namespace
} // namespace e2e
