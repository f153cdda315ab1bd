// GNOME's first use of the screen share: the press asks the desktop, which shows its "Screen
// Share" dialog, and the press waits for the user's answer however long it takes, with no box
// of Lupix's own. After Share there is nothing else to answer: no screenshot dialog follows and
// the next press shows its lens at once. Cancel gives the one-line message.
#include "GnomeTest.h"
#include "Wait.h"

#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

class GnomeFirstUse : public GnomeTest {
protected:
    void SetUp() override
    {
        GnomeTest::SetUp();
        if (HasFatalFailure())
            return;
        // A new user: nothing shared, no screenshot allowed either, so that any second dialog
        // would stop the lens from showing.
        session->ForgetScreenCastPermission();
        session->ForgetScreenshotPermission();
    }
    void TearDown() override
    {
        GnomeTest::TearDown();
        if (session != nullptr && !session->ScreenshotsAllowed())
            session->AllowScreenshots();
    }

    // A press whose request brings up the dialog, which stays up longer than any patience
    // Lupix once had, with no message of Lupix's meanwhile. Use with ASSERT_NO_FATAL_FAILURE.
    void PressAndLeaveTheDialogUp()
    {
        ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
        // The hand leaves the button to answer the dialog.
        input->Release(1);
        ASSERT_TRUE(shareDialog->Shown(mainWindow.rectOnRoot)) << "\n" << DescribeLupix();
        std::this_thread::sleep_for(4s);
        EXPECT_FALSE(MessageBox().has_value()) << "Lupix should wait for the desktop's answer; " << DescribeLupix();
    }
};

TEST_F(GnomeFirstUse, ShareIsTheOnlyAnswerAndTheNextPressShowsTheLens)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = IdleBeforePress();
    ASSERT_NO_FATAL_FAILURE(PressAndLeaveTheDialogUp());

    ASSERT_TRUE(shareDialog->Give(ScreenShareDialog::Answer::Share));
    ASSERT_TRUE(WaitUntil([&] { return session->ScreenCastAllowed(); }))
        << "Share in the dialog gave Lupix no restore token; the screen: "
        << SavePicture(session->CaptureWhole(), "gnome-first-use") << "\n"
        << DescribeLupix();
    // The button went up before the answer: the press ends with nothing on the screen.
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after Share"));
    EXPECT_FALSE(MessageBox().has_value()) << DescribeLupix();

    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 })) << "in the drag after Share";
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after the release"));
    // The screen share alone took the pictures: the screenshot permission was never asked for.
    EXPECT_FALSE(session->ScreenshotsAllowed());
}

TEST_F(GnomeFirstUse, CancelGivesTheOneLineMessage)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(PressAndLeaveTheDialogUp());

    ASSERT_TRUE(shareDialog->Give(ScreenShareDialog::Answer::Cancel));
    ASSERT_TRUE(WaitUntil([&] { return MessageBox().has_value(); }, 10s))
        << "Lupix should say that the screen could not be captured; " << DescribeLupix();
    EXPECT_FALSE(session->ScreenCastAllowed());
    EXPECT_FALSE(session->ScreenshotsAllowed()) << "a refused share should not fall back on a screenshot";

    // The box closes with Return, once it has the keyboard.
    ASSERT_NO_FATAL_FAILURE(CloseMessageBox());
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after the box closed"));
}

// Lupix leaves the session to the portal when it ends under the dialog: the portal ends it, and
// the next Lupix's press brings the dialog up again and gets its picture.
TEST_F(GnomeFirstUse, EndingUnderTheDialogLeavesTheNextShareWorking)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->Release(1);
    ASSERT_TRUE(shareDialog->Shown(mainWindow.rectOnRoot)) << "\n" << DescribeLupix();
    const std::string ended = lupix->TerminateAsExpected();
    EXPECT_TRUE(ended.empty()) << ended;
    lupix.reset();
    // The dialog goes with the program that asked.
    EXPECT_TRUE(WholeScreenShows(session->Background(), "the screen after Lupix ended under the dialog"));
    EXPECT_FALSE(session->ScreenCastAllowed());

    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = IdleBeforePress();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->Release(1);
    ASSERT_TRUE(shareDialog->Shown(mainWindow.rectOnRoot)) << "\n" << DescribeLupix();
    ASSERT_TRUE(shareDialog->Give(ScreenShareDialog::Answer::Share));
    ASSERT_TRUE(WaitUntil([&] { return session->ScreenCastAllowed(); })) << DescribeLupix();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 })) << "in the drag after Share";
    input->Release(1);
}

} // namespace
} // namespace e2e
