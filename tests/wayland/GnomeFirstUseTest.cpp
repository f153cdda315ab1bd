// GNOME's first use of the Screenshot portal: the shell asks "Allow Applications to Take
// Screenshots?" and the portal answers only once the user has chosen, long after Lupix has
// given up on the press. Allow then saves a picture for that request all the same: Lupix,
// still listening, deletes it, and the next press gets its lens.
#include "GnomeTest.h"
#include "Wait.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class GnomeFirstUse : public GnomeTest {
protected:
    void TearDown() override
    {
        GnomeTest::TearDown();
        if (session != nullptr && !session->ScreenshotsAllowed())
            session->AllowScreenshots();
    }
};

TEST_F(GnomeFirstUse, AllowAfterLupixGaveUpLeavesNoPictureAndTheNextPressWorks)
{
    session->ForgetScreenshotPermission();
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const gdi::Bitmap before = IdleWithoutPointer();

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->Release(1);
    // Lupix gives up and says so while the dialog is still up.
    ASSERT_TRUE(WaitUntil([&] { return MessageBox().has_value(); }, 30s))
        << "Lupix should say that the screen could not be captured; " << DescribeLupix();
    EXPECT_FALSE(session->ScreenshotsAllowed());

    // Allow with the keyboard, as the dialog offers it: it opens with the keyboard on one of its
    // two buttons, Deny on the left and Allow on the right, and Right goes no further than
    // Allow. Where the dialog and its buttons stand differs between releases of the shell.
    input->Keys({ "Right", "Return" });
    ASSERT_TRUE(WaitUntil([&] { return session->ScreenshotsAllowed(); }))
        << "Right and Return in the dialog did not store the permission; the screen: "
        << SavePicture(session->CaptureWhole(), "gnome-first-use");

    // The message box closes with Return, once it has the keyboard again.
    const std::optional<WindowInfo> box = MessageBox();
    ASSERT_TRUE(box);
    input->MoveTo({ (box->rectOnRoot.left + box->rectOnRoot.right) / 2, box->rectOnRoot.top + 10 });
    input->Click(1);
    input->Keys({ "Return" });
    ASSERT_TRUE(WaitUntil([&] { return !MessageBox().has_value(); }))
        << "Return should close the box; " << DescribeLupix();

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 })) << "in the drag after Allow";
    input->Release(1);
    EXPECT_TRUE(ScreenShowsWithPointerResting(idle, "the screen after the release"));
    EXPECT_TRUE(WaitUntil([&] { return session->ScreenshotFilesInHome().empty(); }))
        << "the picture that the portal saved for the request Lupix had given up is left in the home folder";
}

} // namespace
} // namespace e2e
