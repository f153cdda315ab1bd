// The portal client against a stand-in portal on a private session bus (the test runs under
// dbus-run-session): the request's path, the answer's file, a refusal, silence, no portal at
// all, an answer from somebody else than the portal, and a picture that comes too late.
#include "wayland/PortalScreenshot.h"
#include "StandInServices.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace std::chrono_literals;

lupix::capture::CaptureAnswer Capture(std::chrono::milliseconds patience)
{
    lupix::wayland::PortalScreenshot portal(patience);
    return standin::AnswerTo(portal);
}

class PortalScreenshot : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus"; }
    QTemporaryDir folder;
};

TEST_F(PortalScreenshot, TakesThePortalsPictureWithoutAskingAndDeletesItsFile)
{
    standin::Portal portal(standin::Answer::Picture, folder.path());
    const lupix::capture::CaptureAnswer result = Capture(3s);
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    EXPECT_EQ(standin::Picture(result).pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(portal.options.value(QStringLiteral("interactive")), QVariant(false));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("blue.png"))));

    // A portal may keep a request's object after answering: no later request of this process,
    // from this client or another, asks at the same path.
    ASSERT_TRUE(Capture(3s).Succeeded());
    ASSERT_EQ(portal.requestPaths.size(), 2u);
    EXPECT_NE(portal.requestPaths[0], portal.requestPaths[1]);
}

TEST_F(PortalScreenshot, ListensToThePortalAloneAtTheRequestsPath)
{
    standin::Portal portal(standin::Answer::Picture, folder.path());
    portal.impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    const lupix::capture::CaptureAnswer result = Capture(3s);
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    EXPECT_EQ(standin::Picture(result).pixel(3, 3), qRgb(0, 0, 255)) << "took the impostor's picture";
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("red.png")))) << "deleted the impostor's file";
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST_F(PortalScreenshot, DeletesThePictureOfAnAnswerThatCameTooLate)
{
    standin::Portal portal(standin::Answer::Late, folder.path());
    lupix::wayland::PortalScreenshot client(1s);
    EXPECT_EQ(standin::AnswerTo(client).failure,
        "the screenshot service did not answer within 1 second (if the desktop asks whether Lupix may take "
        "screenshots, allow it and press again)");

    // The portal saves the picture and answers two seconds after the client gave up; the
    // client, still listening, deletes the file the answer names.
    const QString late = folder.filePath(QStringLiteral("late.png"));
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (portal.answers > 0 && !QFile::exists(late))
            loop.quit();
    });
    check.start(20ms);
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(portal.answers, 1) << "the portal did not answer at all";
    EXPECT_FALSE(QFile::exists(late)) << "the late answer's picture was left behind";
}

TEST_F(PortalScreenshot, SaysWhyThereIsNoPicture)
{
    {
        standin::Portal portal(standin::Answer::Refusal, folder.path());
        EXPECT_EQ(Capture(3s).failure, "the screenshot was refused");
    }
    {
        standin::Portal portal(standin::Answer::Silence, folder.path());
        EXPECT_EQ(Capture(1s).failure,
            "the screenshot service did not answer within 1 second (if the desktop asks whether Lupix may take "
            "screenshots, allow it and press again)");
    }
    const std::string none = Capture(3s).failure;
    EXPECT_EQ(none.rfind("no screenshot service answered (", 0), 0u) << none;
}

} // namespace
