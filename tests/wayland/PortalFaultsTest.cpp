// When the Screenshot portal is missing, refuses or does not answer, a press says so in a
// message box and changes nothing else: no lens, no black screen, nothing held. Lupix asks the
// portal only where the compositor does not copy its outputs for it, so here it is given a
// WAYLAND_DISPLAY that names no compositor: its own connection fails, and the portal is asked.
#include "ScreenCompare.h"
#include "Wait.h"
#include "WaylandTest.h"

#include <csignal>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kCaptureFailed = "The screen could not be captured";

class PortalFaultTest : public WaylandTest {
protected:
    using WaylandTest::WaylandTest;

    void StartLupixWithThePortalAlone()
    {
        StartLupix({ Installation::Built, { "WAYLAND_DISPLAY=lupix-tests-no-compositor" } });
    }

    // With the left button held since a press on the main window: a message box comes, no
    // lens, and the pointer shows.
    void ExpectAMessageAndNoLens()
    {
        ASSERT_TRUE(WaitForWindowsTitledLupix(2))
            << "a message box titled Lupix should say that the screen could not be captured; " << DescribeLupix();
        EXPECT_FALSE(WindowShown("Lupix lens")) << "no lens window should be up; " << DescribeLupix();
        EXPECT_FALSE(PointerHidden()) << "the pointer should show";
    }

    // Lets go of the button: the box says that the screen could not be captured, and nothing
    // else on the screen has changed; Return closes it, and the screen is as before.
    void ReadAndCloseTheMessage()
    {
        input->Release(1);
        const std::string text = MessageBoxText();
        EXPECT_EQ(text.rfind(kCaptureFailed, 0), 0U)
            << "the box's text should start with \"" << kCaptureFailed << "\"; it reads:\n"
            << text;
        const std::optional<WindowInfo> box = MessageBox();
        ASSERT_TRUE(box) << DescribeLupix();
        // sway's title bars and borders lie around the windows, and their colours follow the
        // keyboard focus.
        EXPECT_TRUE(ScreenShowsOutside(idle,
            { Grown(box->rectOnRoot, 40, session->Output()), Grown(mainWindow.rectOnRoot, 40, session->Output()) },
            "the screen with the message box up"));
        input->Keys({ "Return" });
        EXPECT_TRUE(WaitForWindowsTitledLupix(1)) << "Return should close the box; " << DescribeLupix();
        EXPECT_TRUE(WholeScreenShows(idle, "the screen after the box closed"));
    }
};

class PortalFails : public PortalFaultTest, public testing::WithParamInterface<Portal> {
protected:
    PortalFails()
        : PortalFaultTest(GetParam())
    {
    }
};

TEST_P(PortalFails, EveryPressSaysSoAndLeavesTheScreenAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(StartLupixWithThePortalAlone());
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
        input->MoveTo({ 300, 200 });
        ASSERT_NO_FATAL_FAILURE(ExpectAMessageAndNoLens());
        ASSERT_NO_FATAL_FAILURE(ReadAndCloseTheMessage());
    }
}

INSTANTIATE_TEST_SUITE_P(Session, PortalFails, testing::Values(Portal::Missing, Portal::Refusing),
    [](const testing::TestParamInfo<Portal>& info) {
        return std::string(info.param == Portal::Missing ? "Missing" : "Refusing");
    });

// The portal's backend stopped (SIGSTOP) takes the picture only when it goes on again, long
// after the program has given up.
class PortalHangs : public PortalFaultTest {
protected:
    void TearDown() override
    {
        if (session != nullptr)
            session->SignalPortalBackend(SIGCONT);
        PortalFaultTest::TearDown();
    }
};

TEST_F(PortalHangs, PressGivesUpAndTheLateAnswerShowsNoLens)
{
    ASSERT_NO_FATAL_FAILURE(StartLupixWithThePortalAlone());
    session->SignalPortalBackend(SIGSTOP);
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 300, 200 });
    ASSERT_NO_FATAL_FAILURE(ExpectAMessageAndNoLens());

    // The backend answers now, with the button still held.
    session->SignalPortalBackend(SIGCONT);
    EXPECT_TRUE(StaysTrueFor(1500ms, [&] { return !WindowShown("Lupix lens"); }))
        << "the answer that came after the program gave up should show no lens; " << DescribeLupix();
    ASSERT_NO_FATAL_FAILURE(ReadAndCloseTheMessage());

    // And the next drag works.
    ASSERT_NO_FATAL_FAILURE(PressOnMainWindow());
    input->MoveTo({ 300, 200 });
    EXPECT_TRUE(LensShown(idle, { 300, 200 }));
    input->Release(1);
    EXPECT_TRUE(WholeScreenShows(idle, "the screen after the next drag"));
}

} // namespace
} // namespace e2e
