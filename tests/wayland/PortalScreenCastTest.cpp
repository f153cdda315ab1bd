// The screen cast client against a stand-in ScreenCast portal on a private session bus (the test
// runs under dbus-run-session): what it asks for, the restore token it keeps, the session's life
// (closed once answered, never while the desktop's dialog may be up), a share whose pictures never
// come or that ends with the program while they are awaited, a refusal that no other way may
// follow, and no portal at all, after which the next way is asked.
#include "wayland/PortalScreenCast.h"
#include "StandInScreenCast.h"
#include "StandInServices.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

using namespace std::chrono_literals;
using standin::StartAnswer;

// A way of capturing that only counts how often it was asked, and gives a grey picture.
class CountingCapture : public lupix::capture::CaptureWay {
public:
    int asked = 0;

private:
    void Begin(lupix::capture::CaptureDone done) override
    {
        ++asked;
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(qRgb(128, 128, 128));
        lupix::capture::CaptureAnswer result;
        result.monitors.push_back({ lupix::desktop::FromQImage(picture), { 0, 0, 2, 2 } });
        done(std::move(result));
    }
};

const std::vector<lupix::raster::Rect> kScreen { { 0, 0, 2, 2 } };

class PortalScreenCast : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus"; }
    lupix::wayland::RestoreToken Token() const
    {
        return lupix::wayland::RestoreToken(folder.path().toStdString() + "/Lupix/token");
    }

    QTemporaryDir folder;
};

TEST_F(PortalScreenCast, SharesEveryMonitorWithoutThePointerAndKeepsTheNextToken)
{
    standin::ScreenCastPortal portal(StartAnswer::Share);
    ASSERT_TRUE(Token().Write("kept-token"));
    lupix::wayland::PortalScreenCast cast(Token(), 3s);
    const lupix::capture::CaptureAnswer result = standin::AnswerTo(cast);

    EXPECT_EQ(portal.selected.value(QStringLiteral("types")), QVariant(1u)) << "monitors";
    EXPECT_EQ(portal.selected.value(QStringLiteral("multiple")), QVariant(true));
    EXPECT_EQ(portal.selected.value(QStringLiteral("cursor_mode")), QVariant(1u)) << "the pointer hidden";
    EXPECT_EQ(portal.selected.value(QStringLiteral("persist_mode")), QVariant(2u)) << "until revoked";
    EXPECT_EQ(portal.selected.value(QStringLiteral("restore_token")), QVariant(QStringLiteral("kept-token")));
    EXPECT_EQ(Token().Read(), "token-1") << "each token works once: the one given is kept";
    EXPECT_EQ(portal.remotes, 1);

    // The stand-in refuses the PipeWire remote: the share ends with that, for good (the desktop
    // offers the share), and the session is closed, since no dialog is up any more.
    EXPECT_FALSE(result.Succeeded());
    EXPECT_TRUE(result.conclusive);
    EXPECT_EQ(result.failure, "the screen cast service gave no way to the screen's streams");
    standin::Linger(50ms);
    EXPECT_EQ(portal.closes, 1);

    // The next press asks with the new token, in a session of its own.
    standin::AnswerTo(cast);
    EXPECT_EQ(portal.selected.value(QStringLiteral("restore_token")), QVariant(QStringLiteral("token-1")));
    ASSERT_EQ(portal.sessions.size(), 2u);
    EXPECT_NE(portal.sessions[0], portal.sessions[1]);
}

TEST_F(PortalScreenCast, AShareThatSendsNoPictureSaysSoAndEndsTheShare)
{
    // Every step answered, the streams handed over, and then no picture: as on a desktop where
    // no PipeWire session manager links the streams.
    standin::ScreenCastPortal portal(StartAnswer::Share);
    portal.remote = standin::Remote::Silent;
    lupix::wayland::PortalScreenCast cast(Token(), 1s);
    const lupix::capture::CaptureAnswer result = standin::AnswerTo(cast);

    EXPECT_FALSE(result.Succeeded());
    EXPECT_TRUE(result.conclusive);
    EXPECT_EQ(result.failure, "the screen share started but sent no picture within 1 second");
    EXPECT_EQ(portal.remotes, 1);
    // Nothing keeps sharing: the session is closed and the PipeWire connection let go.
    standin::Linger(50ms);
    EXPECT_EQ(portal.closes, 1);
    EXPECT_TRUE(portal.RemoteHungUp());
}

TEST_F(PortalScreenCast, EndingWhileThePictureIsAwaitedEndsTheShare)
{
    standin::ScreenCastPortal portal(StartAnswer::Share);
    portal.remote = standin::Remote::Silent;
    auto cast = std::make_unique<lupix::wayland::PortalScreenCast>(Token(), 3s);
    bool answered = false;
    cast->Request([&](lupix::capture::CaptureAnswer) { answered = true; });
    for (int waited = 0; portal.remotes == 0 && waited < 500; ++waited)
        standin::Linger(10ms);
    ASSERT_EQ(portal.remotes, 1);
    // The streams are being read when the program ends.
    standin::Linger(100ms);
    cast.reset();
    standin::Linger(50ms);
    EXPECT_FALSE(answered);
    EXPECT_EQ(portal.closes, 1);
    EXPECT_TRUE(portal.RemoteHungUp());
}

TEST_F(PortalScreenCast, CancelIsTheUsersAnswerAndNoOtherWayAsksAgain)
{
    standin::ScreenCastPortal portal(StartAnswer::Cancel);
    ASSERT_TRUE(Token().Write("kept-token"));
    lupix::wayland::PortalScreenCast cast(Token(), 3s);
    CountingCapture screenshot;
    const lupix::capture::SnapshotPolicy::Result result = standin::PressThrough({ &cast, &screenshot }, kScreen);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.failure, "the screen share was refused");
    EXPECT_EQ(screenshot.asked, 0) << "a second way would show the user a second dialog";
    EXPECT_EQ(portal.remotes, 0);
    standin::Linger(50ms);
    EXPECT_EQ(portal.closes, 1);
}

TEST_F(PortalScreenCast, WaitsForTheDialogAndNeverClosesTheSessionUnderIt)
{
    standin::ScreenCastPortal portal(StartAnswer::Dialog);
    auto cast = std::make_unique<lupix::wayland::PortalScreenCast>(Token(), 100ms);
    bool answered = false;
    cast->Request([&](lupix::capture::CaptureAnswer) { answered = true; });
    // Many times the patience of the steps that ask nothing of the user.
    standin::Linger(1s);
    EXPECT_EQ(portal.starts, 1);
    EXPECT_FALSE(answered) << "the press should wait for the user's answer";
    // It owes its answer: nobody may ask again, which would show a second dialog.
    EXPECT_TRUE(cast->Pending());
    standin::Linger(100ms);
    EXPECT_EQ(portal.sessions.size(), 1u);
    EXPECT_EQ(portal.starts, 1);
    // Lupix ends while the dialog is up: the session is left to the portal.
    cast.reset();
    standin::Linger(50ms);
    EXPECT_FALSE(answered);
    EXPECT_EQ(portal.closes, 0);
}

TEST_F(PortalScreenCast, RefusedSessionsAreAskedForAgainWithinThePatience)
{
    // As after GNOME's backend crashed: the portal fails the sessions asked for until it has
    // started the backend again, one on an idle machine, more on a busy one.
    const struct {
        const char* name;
        int failedSessions;
        std::size_t sessions; // at least
        int remotes;
        const char* failure; // a part of it
    } cases[] = {
        { "once", 1, 2, 1, "gave no way to the screen's streams" },
        { "three times", 3, 4, 1, "gave no way to the screen's streams" },
        { "for longer than the patience", 1000, 3, 0, "the screen cast service made no session" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::ScreenCastPortal portal(StartAnswer::Share);
        portal.failedSessions = c.failedSessions;
        lupix::wayland::PortalScreenCast cast(Token(), 700ms);
        const lupix::capture::CaptureAnswer result = standin::AnswerTo(cast);
        EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
        EXPECT_TRUE(result.conclusive);
        EXPECT_EQ(portal.remotes, c.remotes);
        EXPECT_GE(portal.sessions.size(), c.sessions);
    }
}

TEST_F(PortalScreenCast, WithoutTheServiceTheNextWayIsAsked)
{
    lupix::wayland::PortalScreenCast cast(Token(), 3s);
    const lupix::capture::CaptureAnswer alone = standin::AnswerTo(cast);
    EXPECT_FALSE(alone.Succeeded());
    EXPECT_FALSE(alone.conclusive);
    EXPECT_NE(alone.failure.find("no screen cast service answered"), std::string::npos) << alone.failure;

    CountingCapture screenshot;
    EXPECT_TRUE(standin::PressThrough({ &cast, &screenshot }, kScreen).Succeeded());
    EXPECT_EQ(screenshot.asked, 1);
    EXPECT_EQ(Token().Read(), "") << "no token was given";
}

} // namespace
