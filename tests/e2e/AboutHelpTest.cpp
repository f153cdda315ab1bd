// The about window and Help as a user meets them on a real desktop.
#include "Screen.h"
#include "TempDir.h"
#include "Wait.h"
#include "X11Test.h"
#include "support/Pictures.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace e2e {
namespace {

using AboutAndHelp = X11Test;

// Only exact colour matches count, so blended pixels at the edges of letters are left out.
std::size_t CountPixels(const lupix::raster::Bitmap& picture, lupix::raster::ColorRef colour)
{
    std::size_t count = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            count += picture.PixelColor(x, y) == colour ? 1 : 0;
    return count;
}

TEST_F(AboutAndHelp, AboutShowsTitleRollsCreditsOnF3AndGoesOnEsc)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::About));
    std::optional<WindowInfo> about;
    // Each poll stores its result in `about`, so the window used below is the one from the poll
    // that succeeded. This has to be an ASSERT: the lines after it dereference the optional.
    ASSERT_TRUE(WaitUntil([&] { return (about = AboutWindow(display)).has_value(); }))
        << "the about window should open; on the screen:\n"
        << DescribeViewableWindows(display);
    EXPECT_EQ(about->rectOnRoot.Width(), 434);
    EXPECT_EQ(about->rectOnRoot.Height(), 331);

    // The title plate: yellow text in a black box, around y 82 to 130 of the window.
    const lupix::raster::Rect plate { about->rectOnRoot.left, about->rectOnRoot.top + 82, about->rectOnRoot.right,
        about->rectOnRoot.top + 130 };
    // The window can be viewable before it is painted, hence the wait. The plate is 434 x 48 =
    // 20832 pixels, so more than 200 of each colour, about one in a hundred, shows that both are
    // there without tying the test to the shapes of the letters.
    EXPECT_TRUE(WaitUntil([&] {
        const lupix::raster::Bitmap picture = CaptureScreen(display, plate);
        return CountPixels(picture, { 255, 255, 0 }) > 200 && CountPixels(picture, { 0, 0, 0 }) > 200;
    })) << "the title plate should show yellow text on black";

    // F3 hides the warning and the credits roll: the credits box keeps changing.
    const lupix::raster::Rect box { about->rectOnRoot.left + 232, about->rectOnRoot.top + 176,
        about->rectOnRoot.left + 425, about->rectOnRoot.top + 296 };
    // Taken before F3 is sent, as the picture that the credits must differ from.
    const lupix::raster::Bitmap warning = CaptureScreen(display, box);
    input->Keys({ "F3" });
    lupix::raster::Bitmap rolled;
    // `rolled` keeps the first capture that differs from the warning. The next wait compares fresh
    // captures with it, so a single switch from the warning to a still picture does not pass.
    EXPECT_TRUE(WaitUntil([&] {
        rolled = CaptureScreen(display, box);
        return !testing_support::SamePixels(rolled, warning);
    })) << "F3 should start the credits";
    EXPECT_TRUE(WaitUntil([&] { return !testing_support::SamePixels(CaptureScreen(display, box), rolled); }))
        << "the credits should keep rolling";

    input->Keys({ "Escape" });
    EXPECT_TRUE(WaitUntil([&] { return !AboutWindow(display); })) << "Esc should dismiss the about window";
    EXPECT_TRUE(WaitUntil([&] { return !AboutWindowExists(display); }))
        << "the dismissed window should be released about a second later";
}

// A stand-in for the desktop's opener that writes down what it was asked to open.
class RecordingOpener {
public:
    RecordingOpener()
        : directory_("lupix-e2e-opener-")
    {
        std::ofstream script(directory_.Path() + "/xdg-open");
        // Writes each argument on a line of its own and appends, so a second call adds to the log
        // instead of replacing it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << LogPath() << "'\n";
        // Closing flushes the script. The chmod is needed because a stream creates files without
        // execute permission, and a PATH lookup would then pass over this one.
        script.close();
        chmod((directory_.Path() + "/xdg-open").c_str(), 0755);
    }
    // The own directory comes first, so that its xdg-open is found before an installed one.
    std::string PathVariable() const { return "PATH=" + directory_.Path() + ":/usr/bin:/bin"; }
    std::string LogPath() const { return directory_.Path() + "/opened.log"; }
    std::string Log() const
    {
        // Until the opener has run there is no log file; the read then yields an empty string, so
        // the log can be polled from the start.
        std::ifstream log(LogPath());
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }

private:
    TempDir directory_;
};

TEST_F(AboutAndHelp, F1OpensTheHelpPageBesideTheProgram)
{
    RecordingOpener opener;
    ASSERT_NO_FATAL_FAILURE(StartLupix({ Installation::Built, { opener.PathVariable() } }));
    PressF1OnMainWindow();
    // The + 1 keeps the slash: a program at /build/lupix gives /build/Help/index.htm.
    const std::string page = BuiltProgramPath().substr(0, BuiltProgramPath().rfind('/') + 1) + "Help/index.htm";
    EXPECT_TRUE(WaitUntil([&] { return opener.Log() == "file://" + page + "\n"; }))
        << "the opener should get the help page once; it got: " << opener.Log();
    // A message box would carry the same title as the main window and make the count 2.
    EXPECT_TRUE(ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude).size() == 1)
        << "no message box should appear; on the screen:\n"
        << DescribeViewableWindows(display);
}

TEST_F(AboutAndHelp, F1WithoutHelpPageExplainsInAMessageBox)
{
    RecordingOpener opener;
    ASSERT_NO_FATAL_FAILURE(StartLupix({ Installation::Alone, { opener.PathVariable() } }));
    PressF1OnMainWindow();
    EXPECT_TRUE(WaitForWindowsTitledLupix(2)) << "a message box titled Lupix should appear; on the screen:\n"
                                              << DescribeViewableWindows(display);
    // Checked only once the box is up, when F1 has been handled; before that an empty log would
    // prove nothing.
    EXPECT_EQ(opener.Log(), "") << "nothing is handed to the desktop without a page";
    input->Keys({ "Return" });
    EXPECT_TRUE(WaitForWindowsTitledLupix(1)) << "Return should close the box";
}

} // namespace
} // namespace e2e
