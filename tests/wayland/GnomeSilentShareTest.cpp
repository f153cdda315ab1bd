// A screen share whose stream never sends a picture: with PipeWire's session manager stopped,
// nothing links the shell's stream to Lupix's, though the portal answers every step. Lupix
// ended then (SIGTERM) exits cleanly with nothing left unfreed; a press held through it gets
// its message box and no lens, and once the streams are linked again the next drag works.
#include "GnomeTest.h"
#include "Wait.h"

#include <csignal>

namespace e2e {
namespace {

using namespace std::chrono_literals;

class GnomeSilentShare : public GnomeTest {
protected:
    void SetUp() override
    {
        GnomeTest::SetUp();
        if (HasFatalFailure())
            return;
        session->SignalSessionManager(SIGSTOP);
    }
    void TearDown() override
    {
        if (session != nullptr)
            session->SignalSessionManager(SIGCONT);
        GnomeTest::TearDown();
    }

    // The press is still waiting for its picture: no box, no lens, for a while shorter than
    // Lupix's patience (3 s).
    void ExpectThePressToWait()
    {
        EXPECT_TRUE(StaysTrueFor(1s, [&] { return !MessageBox() && !WindowShown("Lupix lens"); }))
            << "the press should still be waiting for the share's picture; " << DescribeLupix();
    }
};

TEST_F(GnomeSilentShare, EndingWhileTheShareWaitsLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectThePressToWait());
    // The share's stream is open and read: the program ends from there, with LeakSanitizer's
    // report (its own exit status) as the failure.
    const std::string ended = lupix->TerminateAsExpected();
    EXPECT_TRUE(ended.empty()) << ended << "--- Lupix's output ---\n" << lupix->Output();
    lupix.reset();
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(session->Background(), "the screen after Lupix ended"));
}

TEST_F(GnomeSilentShare, ThePressGivesUpWithABoxAndTheNextDragWorks)
{
    ASSERT_NO_FATAL_FAILURE(StartLupix());
    const lupix::raster::Bitmap before = IdleBeforePress();
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    ASSERT_NO_FATAL_FAILURE(ExpectThePressToWait());
    ASSERT_TRUE(WaitUntil([&] { return MessageBox().has_value(); }, 10s))
        << "Lupix should say that the screen could not be captured; " << DescribeLupix();
    EXPECT_FALSE(WindowShown("Lupix lens")) << DescribeLupix();
    EXPECT_FALSE(PointerHidden()) << "the pointer should show";
    input->Release(1);

    ASSERT_NO_FATAL_FAILURE(CloseMessageBox());
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after the box closed"));

    // The streams are linked again: the share that gave up held nothing back.
    session->SignalSessionManager(SIGCONT);
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 640, 420 });
    EXPECT_TRUE(LensShown(before, { 640, 420 })) << "in the drag after the share that sent nothing";
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after the release"));
}

} // namespace
} // namespace e2e
