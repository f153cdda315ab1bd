// Remember Settings: marked, the options and the window's place come back at the next start;
// a settings file with wrong values gives the defaults for those and says so; unmarked, the
// file goes and the next start is a first start again. Each test has a configuration
// directory of its own, kept from one start to the next.
#include "Screen.h"
#include "ScreenCompare.h"
#include "Wait.h"
#include "X11Test.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr lupix::raster::Point kDesignPlace { 58, 316 };

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class RememberSettings : public X11Test {
protected:
    RememberSettings()
        : config_("lupix-e2e-config")
        , settingsPath(config_.File("Lupix/Lupix.conf"))
    {
        options.environment = { "XDG_CONFIG_HOME=" + config_.Path() };
    }

    // Ends the run as a user would expect it to end, then starts again with the same
    // configuration directory.
    void Restart()
    {
        const std::string ended = lupix->TerminateAsExpected();
        ASSERT_TRUE(ended.empty()) << ended;
        lupix.reset();
        ASSERT_NO_FATAL_FAILURE(StartLupix(options));
    }

    lupix::raster::Point FramePlace() const { return { mainFrame.left, mainFrame.top }; }
    // Where the window manager's frame of the main window is now.
    std::optional<lupix::raster::Point> FramePlaceNow() const
    {
        const std::optional<WindowInfo> client = DescribeWindow(display, mainWindow.window);
        const std::optional<WindowInfo> frame = client ? DescribeWindow(display, client->topLevel) : std::nullopt;
        if (!frame)
            return std::nullopt;
        return lupix::raster::Point { frame->rectOnRoot.left, frame->rectOnRoot.top };
    }

    // Drags the main window by its title bar so that its frame moves by `by`.
    void MoveMainWindowBy(lupix::raster::Point by)
    {
        const lupix::raster::Point grip { (mainWindow.rectOnRoot.left + mainWindow.rectOnRoot.right) / 2,
            (mainFrame.top + mainWindow.rectOnRoot.top) / 2 };
        input->PressAt(grip, 1);
        std::vector<lupix::raster::Point> path;
        for (int step = 1; step <= 10; ++step)
            path.push_back({ grip.x + by.x * step / 10, grip.y + by.y * step / 10 });
        input->MoveThrough(path);
        input->Release(1);
    }

    bool SettingsFileHolds(const std::string& line) const
    {
        return FileText(settingsPath).find("\n" + line + "\n") != std::string::npos;
    }

    TempDir config_;

public:
    const std::string settingsPath;
    LupixOptions options;
};

TEST_F(RememberSettings, OptionsAndPlaceComeBackUntilUnmarked)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix(options));
    ASSERT_EQ(FramePlace(), kDesignPlace);
    // Options chosen before the item is marked are remembered with it; until then, nothing is
    // written.
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Grid));
    ASSERT_NO_FATAL_FAILURE(ChooseShape(ShapeItem::Circle));
    EXPECT_TRUE(fs::is_empty(config_.Path())) << "Lupix wrote settings before Remember Settings was marked";

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::RememberSettings));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(settingsPath); }))
        << "marking Remember Settings should write " << settingsPath;
    EXPECT_TRUE(SettingsFileHolds("Shape=circle")) << FileText(settingsPath);
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Zoomfactor, kZoomItemOfFour));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Colors, static_cast<int>(ColorsItem::InvertColors)));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::ChangeSize));
    ASSERT_TRUE(WaitUntil([&] { return Compare(idle, CaptureScreen(display, mainFrame), mainFrame).count > 0; }))
        << "\"Change Size\" should show the size field on the main window";
    input->Keys({ "ctrl+a" });
    input->Type("150");
    input->Keys({ "Return" });
    EXPECT_TRUE(WaitUntil([&] { return SettingsFileHolds("Size=150"); })) << FileText(settingsPath);

    lupix::raster::Point moved = kDesignPlace;
    bool movedAway = false;
    // The window manager now and then takes a quick drag of the title bar for a click (1 run in
    // 40 here): the user drags again.
    for (int attempt = 0; attempt < 3 && !movedAway; ++attempt) {
        MoveMainWindowBy({ 400, -150 });
        movedAway = WaitUntil(
            [&] {
                moved = FramePlaceNow().value_or(kDesignPlace);
                return moved.x > kDesignPlace.x + 300 && moved.y < kDesignPlace.y - 100;
            },
            std::chrono::seconds(3));
    }
    ASSERT_TRUE(movedAway) << "dragging the title bar should move the main window; it is at (" << moved.x << ", "
                           << moved.y << ")";
    EXPECT_TRUE(WaitUntil([&] {
        return SettingsFileHolds("WindowLeft=" + std::to_string(moved.x))
            && SettingsFileHolds("WindowTop=" + std::to_string(moved.y));
    })) << "the window's new place should be saved once it rests:\n"
        << FileText(settingsPath);

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(FramePlace(), moved);
    EXPECT_EQ(lupix->Output().find("ignored settings"), std::string::npos) << lupix->Output();
    LensSettings remembered;
    remembered.lens.Zoom = lupix::lens::MenuZoom::Four;
    remembered.lens.Shape = static_cast<lupix::lens::MenuShape>(ShapeItem::Circle);
    remembered.lens.Grid = true;
    remembered.lens.Invert = true;
    remembered.lens.LensSize = 150;
    ASSERT_NO_FATAL_FAILURE(DragExpecting(remembered, { 900, 600 }));

    // The item came back marked: choosing it now takes the mark off and the file away.
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::RememberSettings));
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(settingsPath); }))
        << "unmarking Remember Settings should remove " << settingsPath;
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Smooth));
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_FALSE(fs::exists(settingsPath)) << "nothing is written once unmarked";
    EXPECT_EQ(FramePlace(), kDesignPlace);
    ASSERT_NO_FATAL_FAILURE(DragExpecting(LensSettings {}, { 900, 600 }));
}

TEST_F(RememberSettings, WrongValuesGiveTheirDefaultsAndOneLine)
{
    fs::create_directories(fs::path(settingsPath).parent_path());
    // Off every monitor on the right: the window goes back to its designed place.
    std::ofstream(settingsPath) << "[General]\nZoom=7\nSize=abc\nShape=circle\nSmooth=false\nFrame=true\n"
                                   "Grid=false\nInvertColors=true\nGrayscale=false\nFlipHorizontally=false\n"
                                   "FlipVertically=false\nRotation=sideways\nPermaMode=false\n"
                                   "WindowLeft=3000\nWindowTop=300\n";
    ASSERT_NO_FATAL_FAILURE(StartLupix(options));
    const std::string line = "lupix: ignored settings in " + settingsPath + ": Zoom=7, Size=abc, Rotation=sideways\n";
    EXPECT_NE(lupix->Output().find(line), std::string::npos) << "expected the line\n"
                                                             << line << "in\n"
                                                             << lupix->Output();
    EXPECT_EQ(FramePlace(), kDesignPlace);
    LensSettings kept;
    kept.lens.Shape = static_cast<lupix::lens::MenuShape>(ShapeItem::Circle);
    kept.lens.Invert = true;
    ASSERT_NO_FATAL_FAILURE(DragExpecting(kept, { 700, 500 }));
    // The first event writes the file again, whole and right.
    EXPECT_TRUE(WaitUntil([&] { return SettingsFileHolds("Zoom=2") && SettingsFileHolds("Rotation=none"); }))
        << FileText(settingsPath);
}

TEST_F(RememberSettings, TheShortcutChosenComesBack)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix(options));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::RememberSettings));
    auto dialogShown
        = [&] { return !ViewableWindowsNamed(display, "Lupix Shortcut", OverrideRedirect::Exclude).empty(); };
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::Shortcut));
    ASSERT_TRUE(WaitUntil(dialogShown)) << "the shortcut dialog should open";
    input->Keys({ "ctrl+alt+y" });
    input->Keys({ "Return" });
    ASSERT_TRUE(WaitUntil([&] { return !dialogShown(); })) << "OK should close the dialog";
    EXPECT_TRUE(WaitUntil([&] { return SettingsFileHolds("Shortcut=Ctrl+Alt+Y"); })) << FileText(settingsPath);

    ASSERT_NO_FATAL_FAILURE(Restart());
    lupix::raster::Bitmap before;
    ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
    input->MoveTo({ 1200, 300 });
    input->Keys({ "ctrl+alt+y" });
    EXPECT_TRUE(LensShown(before, { 1200, 300 })) << "the remembered shortcut should show the lens";
    input->Keys({ "Escape" });
    EXPECT_TRUE(ScreenIsBack(before, "after Esc"));
}

} // namespace
} // namespace e2e
