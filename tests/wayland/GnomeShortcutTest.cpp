// The global shortcut in a GNOME session, with a shortcut that Remember Settings kept. GNOME 48's
// portal has the GlobalShortcuts interface and hands the request to GNOME Settings, which asks
// the user once, in its "Add Keyboard Shortcuts" dialog (Cancel and Add); it takes requests
// only from a program the portal knows by name, which Lupix gives it. Once added, the keys show
// the lens at the pointer and take it away again. GNOME 43's portal has no such interface:
// nothing is bound, nothing asks, and the keys do nothing.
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
constexpr gdi::ColorRef kSuggestedAction = gdi::RGB(0x35, 0x84, 0xe4);

bool Near(gdi::ColorRef a, gdi::ColorRef b)
{
    auto close = [](int x, int y) { return x - y < 16 && y - x < 16; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

// Where `shown` has the suggested action's colour and `background` not, outside `left`: the
// rectangle around those pixels, when there are enough of them for a button.
std::optional<gdi::Rect> SuggestedButton(const gdi::Bitmap& shown, const gdi::Bitmap& background, const gdi::Rect& left)
{
    gdi::Rect found { shown.Width(), shown.Height(), 0, 0 };
    int count = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) {
            const gdi::ColorRef colour = shown.PixelColor(x, y);
            if (left.Contains({ x, y }) || !Near(colour, kSuggestedAction) || Near(background.PixelColor(x, y), colour))
                continue;
            ++count;
            found = { std::min(found.left, x), std::min(found.top, y), std::max(found.right, x + 1),
                std::max(found.bottom, y + 1) };
        }
    if (count < 200)
        return std::nullopt;
    return found;
}

class GnomeShortcut : public GnomeTest {
protected:
    void TearDown() override
    {
        GnomeTest::TearDown();
        // The other tests' Lupix stays unnamed, under the permission that the session stored.
        if (session != nullptr)
            session->RemoveDesktopEntry();
    }

    // The main window with its frame and shadow, which the dialog may stand beside.
    gdi::Rect MainWindowArea() const { return Grown(mainWindow.rectOnRoot, 64, session->Output()); }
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
        EXPECT_TRUE(ScreenShowsWithPointerResting(idle, "the screen after the shortcut's keys, with nothing bound"));
        EXPECT_FALSE(MessageBox().has_value()) << "nothing should be said; " << DescribeLupix();
        return;
    }

    session->InstallDesktopEntry();
    session->AllowScreenshots(kLupixAppId);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartLupix(options));

    // The dialog comes from GNOME Settings once Lupix has asked; Add as a user would, with a click.
    std::optional<gdi::Rect> add;
    gdi::Bitmap shown;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shown = session->CaptureWhole();
            return (add = SuggestedButton(shown, session->Background(), MainWindowArea())).has_value();
        },
        30s, 100ms))
        << "GNOME's dialog with its Add button did not show; the screen: "
        << SavePicture(shown, "gnome-shortcut-no-dialog") << "; " << DescribeLupix();
    std::cout
        << "GNOME's dialog showed "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
        << " ms after Lupix started; its picture: " << SavePicture(shown, "gnome-shortcut-dialog") << "\n";
    input->MoveTo({ (add->left + add->right) / 2, (add->top + add->bottom) / 2 });
    input->Click(1);

    // The dialog goes, and nothing else asks.
    EXPECT_TRUE(ScreenShowsWithPointerResting(
        WithAreasFrom(session->Background(), idle, { MainWindowArea() }), "the screen after Add"))
        << DescribeLupix();
    EXPECT_FALSE(MessageBox().has_value()) << "nothing of Lupix's should ask or say anything; " << DescribeLupix();
    input->MoveTo(session->RestingPointer());
    idle = session->CaptureWhole();
    const gdi::Bitmap before = IdleWithoutPointer();

    input->MoveTo({ 640, 420 });
    const auto pressed = std::chrono::steady_clock::now();
    input->Keys(kShortcutKeys);
    EXPECT_TRUE(LensShown(before, { 640, 420 })) << "the shortcut's keys should show the lens at the pointer";
    std::cout
        << "The lens showed within "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed).count()
        << " ms of the keys\n";
    input->Keys(kShortcutKeys);
    EXPECT_TRUE(ScreenShowsWithPointerResting(idle, "the screen after the keys again"));
}

} // namespace
} // namespace e2e
