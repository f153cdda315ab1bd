#pragma once

// Stand-ins for a desktop's screenshot services on the test's private session bus, each on a
// connection of its own as a real service would be, and a way to wait for a capture's answer.
#include "platform/wayland/Capture.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>
#include <vector>

#include <unistd.h>

namespace standin {

using namespace std::chrono_literals;

// Late: a picture three seconds after the request, as GNOME's portal answers once the user
// has allowed screenshots in its first-use dialog.
enum class Answer { Picture, Refusal, Silence, Late };

inline QDBusMessage ResponseSignal(const QString& path, uint code, const QVariantMap& results)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << code << results;
    return signal;
}

inline QVariantMap PictureAnswer(const QString& path, QRgb colour)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    picture.save(path, "PNG");
    return { { QStringLiteral("uri"), QUrl::fromLocalFile(path).toString() } };
}

// The Screenshot interface of a desktop portal, answering as told on its own connection.
class Portal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    Portal(Answer answer, const QString& folder)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in portal")))
        , answer_(answer)
        , folder_(folder)
    {
        bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~Portal() override
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in portal"));
    }

    // Somebody else on the bus who answers first, with a red picture.
    std::optional<QDBusConnection> impostor;
    QVariantMap options;
    QString requestPath;
    // Every request's path, in order.
    std::vector<QString> requestPaths;
    // How many answers it has sent.
    int answers = 0;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& given, const QDBusMessage& message)
    {
        options = given;
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                          .arg(sender, given.value(QStringLiteral("handle_token")).toString());
        requestPaths.push_back(requestPath);
        if (impostor)
            impostor->send(ResponseSignal(requestPath, 0, PictureAnswer(folder_ + "/red.png", qRgb(255, 0, 0))));
        QTimer::singleShot(answer_ == Answer::Late ? 3s : 100ms, this, [this, path = requestPath] {
            if (answer_ == Answer::Picture)
                bus_.send(ResponseSignal(path, 0, PictureAnswer(folder_ + "/blue.png", qRgb(0, 0, 255))));
            else if (answer_ == Answer::Late)
                bus_.send(ResponseSignal(path, 0, PictureAnswer(folder_ + "/late.png", qRgb(0, 255, 0))));
            else if (answer_ == Answer::Refusal)
                bus_.send(ResponseSignal(path, 1, {}));
            if (answer_ != Answer::Silence)
                ++answers;
        });
        return QDBusObjectPath(requestPath);
    }

private:
    QDBusConnection bus_;
    Answer answer_;
    QString folder_;
};

// KWin's ScreenShot2 interface: raw pixels of a green picture through the pipe, or a refusal.
class KWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
public:
    explicit KWin(bool refuse)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in kwin")))
        , refuse_(refuse)
    {
        bus_.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), this, QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.kde.KWin.ScreenShot2"));
    }
    ~KWin() override
    {
        bus_.unregisterService(QStringLiteral("org.kde.KWin.ScreenShot2"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in kwin"));
    }

    QVariantMap options;

public slots:
    QVariantMap CaptureWorkspace(const QVariantMap& given, const QDBusUnixFileDescriptor& pipe)
    {
        options = given;
        if (refuse_) {
            sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                QStringLiteral("The process is not authorized to take a screenshot"));
            return {};
        }
        QImage picture(6, 4, QImage::Format_ARGB32);
        picture.fill(qRgb(0, 255, 0));
        const int written = static_cast<int>(
            write(pipe.fileDescriptor(), picture.constBits(), static_cast<size_t>(picture.sizeInBytes())));
        if (written != picture.sizeInBytes())
            return {};
        return { { QStringLiteral("type"), QStringLiteral("raw") }, { QStringLiteral("width"), 6u },
            { QStringLiteral("height"), 4u }, { QStringLiteral("stride"), static_cast<uint>(picture.bytesPerLine()) },
            { QStringLiteral("format"), static_cast<uint>(picture.format()) } };
    }

private:
    QDBusConnection bus_;
    bool refuse_;
};

// Runs the event loop for `time`, for whatever might still arrive.
inline void Linger(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `capture` answers (10 s at most).
inline wayland::CaptureResult AnswerTo(wayland::ScreenCapture& capture)
{
    std::optional<wayland::CaptureResult> answer;
    QEventLoop loop;
    capture.Request([&](wayland::CaptureResult result) {
        answer = std::move(result);
        loop.quit();
    });
    if (!answer) {
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer.value_or(wayland::CaptureResult { {}, "no answer at all" });
}

} // namespace standin
