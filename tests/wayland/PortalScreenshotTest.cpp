// The portal client against a stand-in portal on a private session bus (the test runs under
// dbus-run-session): the request's path, the answer's file, a refusal, silence, no portal at
// all, and an answer from somebody else than the portal.
#include "platform/wayland/PortalScreenshot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

using namespace std::chrono_literals;

enum class Answer { Picture, Refusal, Silence };

QDBusMessage ResponseSignal(const QString& path, uint code, const QVariantMap& results)
{
    QDBusMessage signal
        = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << code << results;
    return signal;
}

QVariantMap PictureAnswer(const QString& path, QRgb colour)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    picture.save(path, "PNG");
    return { { QStringLiteral("uri"), QUrl::fromLocalFile(path).toString() } };
}

// The Screenshot interface of a desktop portal, answering as told on its own connection.
class StandInPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    StandInPortal(Answer answer, const QString& folder)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in portal")))
        , answer_(answer)
        , folder_(folder)
    {
        bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~StandInPortal() override
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in portal"));
    }

    // Somebody else on the bus who answers first, with a red picture.
    std::optional<QDBusConnection> impostor;
    QVariantMap options;
    QString requestPath;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& given, const QDBusMessage& message)
    {
        options = given;
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                          .arg(sender, given.value(QStringLiteral("handle_token")).toString());
        if (impostor)
            impostor->send(ResponseSignal(requestPath, 0, PictureAnswer(folder_ + "/red.png", qRgb(255, 0, 0))));
        QTimer::singleShot(100ms, this, [this] {
            if (answer_ == Answer::Picture)
                bus_.send(ResponseSignal(requestPath, 0, PictureAnswer(folder_ + "/blue.png", qRgb(0, 0, 255))));
            else if (answer_ == Answer::Refusal)
                bus_.send(ResponseSignal(requestPath, 1, {}));
        });
        return QDBusObjectPath(requestPath);
    }

private:
    QDBusConnection bus_;
    Answer answer_;
    QString folder_;
};

wayland::CaptureResult Capture(std::chrono::milliseconds patience)
{
    wayland::PortalScreenshot portal(patience);
    std::optional<wayland::CaptureResult> answer;
    QEventLoop loop;
    portal.Request([&](wayland::CaptureResult result) {
        answer = std::move(result);
        loop.quit();
    });
    if (!answer) {
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer.value_or(wayland::CaptureResult { {}, "no answer at all" });
}

class PortalScreenshot : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus"; }
    QTemporaryDir folder;
};

TEST_F(PortalScreenshot, TakesThePortalsPictureWithoutAskingAndDeletesItsFile)
{
    StandInPortal portal(Answer::Picture, folder.path());
    const wayland::CaptureResult result = Capture(3s);
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    EXPECT_EQ(result.picture.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(portal.options.value(QStringLiteral("interactive")), QVariant(false));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("blue.png"))));
}

TEST_F(PortalScreenshot, ListensToThePortalAloneAtTheRequestsPath)
{
    StandInPortal portal(Answer::Picture, folder.path());
    portal.impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    const wayland::CaptureResult result = Capture(3s);
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    EXPECT_EQ(result.picture.pixel(3, 3), qRgb(0, 0, 255)) << "took the impostor's picture";
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("red.png")))) << "deleted the impostor's file";
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST_F(PortalScreenshot, SaysWhyThereIsNoPicture)
{
    {
        StandInPortal portal(Answer::Refusal, folder.path());
        EXPECT_EQ(Capture(3s).failure, "the screenshot was refused");
    }
    {
        StandInPortal portal(Answer::Silence, folder.path());
        EXPECT_EQ(Capture(1s).failure, "the screenshot service did not answer within 1 second");
    }
    const std::string none = Capture(3s).failure;
    EXPECT_EQ(none.rfind("no screenshot service answered (", 0), 0u) << none;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "PortalScreenshotTest.moc"
