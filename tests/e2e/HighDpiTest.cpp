// At 192 dots per inch (and at 144) Qt works in units of several screen pixels: the windows and
// the menu grow with the scale, and so does the lens, which covers its size in units, as
// lupix-render draws it at that scale; inside it every screen pixel is drawn zoom x zoom.
#include "ScreenCompare.h"
#include "Wait.h"
#include "X11Test.h"

#include "lens/DeviceScale.h"

#include <X11/Xlib.h>

namespace e2e {
namespace {

// Where the lens is tested: odd coordinates fall between two of Qt's units, and the second
// point puts the lens across the screen's corner.
const lupix::raster::Point kOddSpots[] = { { 701, 499 }, { 1915, 1075 } };

class HighDpi : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        session->SetResources("Xft.dpi:\t192\n");
    }
    void TearDown() override
    {
        X11Test::TearDown();
        session->SetResources("");
    }

    // The pop-up menu's place, opened with a right click on the main window and closed again.
    lupix::raster::Rect MenuRect()
    {
        input->MoveTo(DragHandle());
        input->Click(3);
        std::vector<WindowId> menus;
        EXPECT_TRUE(WaitUntil([&] {
            menus = ViewablePopupMenus(display, lupix->Pid());
            return menus.size() == 1;
        })) << "a right click should open the menu";
        lupix::raster::Rect place {};
        if (!menus.empty())
            if (const std::optional<WindowInfo> menu = DescribeWindow(display, menus.front()))
                place = menu->rectOnRoot;
        input->Keys({ "Escape" });
        EXPECT_TRUE(WaitUntil([&] { return ViewablePopupMenus(display, lupix->Pid()).empty(); }))
            << "Escape should close the menu";
        return place;
    }

    void StopLupix()
    {
        const std::optional<int> status = lupix->Terminate();
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        lupix.reset();
        ASSERT_TRUE(WholeScreenShows(session->RootPicture(), "the desktop after Lupix ended"));
    }

    // A drag whose release restores the screen; then the lens at each odd spot, and PermaMode's
    // window at the last one, all `device` pixels square.
    void ExpectLensAndPermaWindowAtScale(double ratio, int device)
    {
        LensSettings settings;
        settings.scale = lupix::lens::DeviceScale::OfRatio(ratio);
        ASSERT_EQ(LensSizeOf(settings), device);
        ASSERT_NO_FATAL_FAILURE(DragExpecting(settings, kOddSpots[0]));
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
        lupix::raster::Bitmap before;
        ASSERT_NO_FATAL_FAILURE(WaitForIdleScreen(before));
        PressOnMainWindow();
        for (const lupix::raster::Point spot : kOddSpots) {
            input->MoveTo(spot);
            EXPECT_TRUE(LensShown(before, spot, settings)) << "lens at " << spot.x << "," << spot.y;
        }
        const lupix::raster::Point last = kOddSpots[0];
        input->MoveTo(last);
        ASSERT_TRUE(LensShown(before, last, settings));
        input->Release(1);
        EXPECT_TRUE(ScreenShows(ExpectedPermaScreen(before, settings, last),
            LensArea(last, device, ScreenRect(display)), "the perma window at an odd place"));
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::PermaMode));
        EXPECT_TRUE(ScreenIsBack(before, "after PermaMode was switched off"));
    }
};

TEST_F(HighDpi, WindowsAndMenuAreTwiceTheirDesignSize)
{
    session->SetResources("");
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Rect menuAtOne = MenuRect();
    ASSERT_NO_FATAL_FAILURE(StopLupix());

    session->SetResources("Xft.dpi:\t192\n");
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    EXPECT_EQ(mainWindow.rectOnRoot.Width(), 318);
    EXPECT_EQ(mainWindow.rectOnRoot.Height(), 130);
    // The designed place of the frame's corner, in the desktop's units.
    EXPECT_EQ((lupix::raster::Point { mainFrame.left, mainFrame.top }), (lupix::raster::Point { 116, 632 }));

    // Text does not scale to the exact pixel, the rest of the menu does.
    const lupix::raster::Rect menuAtTwo = MenuRect();
    EXPECT_NEAR(menuAtTwo.Width(), 2 * menuAtOne.Width(), menuAtOne.Width() / 20)
        << "menu " << menuAtOne.Width() << " wide at 96 dpi";
    EXPECT_NEAR(menuAtTwo.Height(), 2 * menuAtOne.Height(), menuAtOne.Height() / 20)
        << "menu " << menuAtOne.Height() << " high at 96 dpi";

    ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(PopupMenuItem::About));
    std::optional<WindowInfo> about;
    ASSERT_TRUE(WaitUntil([&] { return (about = AboutWindow(display)).has_value(); })) << "no about window";
    EXPECT_EQ(about->rectOnRoot.Width(), 868);
    EXPECT_EQ(about->rectOnRoot.Height(), 662);
    input->Keys({ "Escape" });
    EXPECT_TRUE(WaitUntil([&] { return !AboutWindow(display); })) << "Escape should close the about window";
}

TEST_F(HighDpi, LensAndPermaWindowCoverTheSizeInTheDesktopsUnits)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(ExpectLensAndPermaWindowAtScale(2, 400));
}

TEST_F(HighDpi, LensAndPermaWindowCoverTheSizeInTheDesktopsUnitsAtAFractionalScale)
{
    session->SetResources("Xft.dpi:\t144\n");
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    EXPECT_EQ(mainWindow.rectOnRoot.Width(), 239) << "159 units at 1.5 pixels each, rounded";
    ASSERT_NO_FATAL_FAILURE(ExpectLensAndPermaWindowAtScale(1.5, 300));
}

} // namespace
} // namespace e2e
