#include "ScreenShareDialog.h"

#include "ScreenChecks.h"
#include "Wait.h"

#include <algorithm>
#include <chrono>

namespace e2e {

namespace {

using namespace std::chrono_literals;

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

ScreenShareDialog::ScreenShareDialog(const TestDesktop& desktop, Input& input)
    : desktop_(desktop)
    , input_(input)
{
}

bool ScreenShareDialog::Up(const lupix::raster::Rect& mainWindow, lupix::raster::Bitmap* shown)
{
    // The shell places the dialog by Lupix's window, differently between releases: it is
    // looked for on the whole output but Lupix's window and its frame.
    const lupix::raster::Rect frame = Grown(mainWindow, 64, desktop_.Output());
    lupix::raster::Bitmap picture = desktop_.CaptureWhole();
    const lupix::raster::Bitmap outsideFrame = WithAreasFrom(picture, desktop_.Background(), { frame });
    dialog_ = AreaOf(outsideFrame, desktop_.Background(), desktop_.Output(), 200 * 100, DialogBody);
    if (shown != nullptr)
        *shown = std::move(picture);
    return !dialog_.IsEmpty();
}

testing::AssertionResult ScreenShareDialog::Shown(const lupix::raster::Rect& mainWindow)
{
    lupix::raster::Bitmap shown;
    if (WaitUntil([&] { return Up(mainWindow, &shown); }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the desktop's Screen Share dialog did not show; the screen: "
                                       << SavePicture(shown, "gnome-screen-share");
}

testing::AssertionResult ScreenShareDialog::Give(Answer answer)
{
    // A click on the dialog's empty foot gives it the keyboard, which Lupix's window had.
    const auto focusDialog = [&] {
        input_.MoveTo({ (dialog_.left + dialog_.right) / 2, dialog_.bottom - 12 });
        input_.Click(1);
    };
    if (answer == Answer::Cancel) {
        focusDialog();
        input_.Keys({ "Escape" });
        return testing::AssertionSuccess();
    }
    // Share heads the dialog (in its title bar on 43, above the body). GNOME 48 has the only
    // monitor chosen already; of several it draws a button each, side by side, none chosen: a
    // click on each chooses it. GNOME 43 keeps Share disabled until a monitor is chosen: Tab
    // then reaches the first monitor and Space chooses it. Every further monitor is reached
    // with Ctrl+Down (a plain Down would choose it alone) and chosen with Space.
    // The band it stands in leaves out the blue of the ticked "Remember this selection" below.
    const lupix::raster::Rect heading
        = Intersect({ dialog_.left, dialog_.top - 60, dialog_.right, dialog_.top + 50 }, desktop_.Output());
    lupix::raster::Rect share;
    const auto shareEnabled = [&] {
        share = AreaOf(desktop_.CaptureWhole(), desktop_.Background(), heading, 1000, SuggestedButton);
        return !share.IsEmpty();
    };
    if (!WaitUntil(shareEnabled, 1s)) {
        const int monitors = static_cast<int>(desktop_.MonitorCount());
        const lupix::raster::Rect buttons
            = AreaOf(desktop_.CaptureWhole(), desktop_.Background(), dialog_, 2000, MonitorButtonBorder);
        if (!buttons.IsEmpty()) {
            for (int monitor = 0; monitor < monitors; ++monitor) {
                input_.MoveTo({ buttons.left + (2 * monitor + 1) * buttons.Width() / (2 * monitors),
                    (buttons.top + buttons.bottom) / 2 });
                input_.Click(1);
            }
        } else {
            focusDialog();
            std::vector<std::string> keys = { "Tab", "space" };
            for (int more = 1; more < monitors; ++more)
                keys.insert(keys.end(), { "ctrl+Down", "space" });
            input_.Keys(keys);
        }
        if (!WaitUntil(shareEnabled))
            return testing::AssertionFailure() << "the dialog's Share button did not show enabled; the screen: "
                                               << SavePicture(desktop_.CaptureWhole(), "gnome-screen-share-button");
    }
    input_.MoveTo({ (share.left + share.right) / 2, (share.top + share.bottom) / 2 });
    input_.Click(1);
    return testing::AssertionSuccess();
}

} // namespace e2e
