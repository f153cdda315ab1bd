#pragma once

// Stand-ins for a desktop's screenshot services on the test's private session bus, each on a
// connection of its own as a real service would be, and a way to wait for a capture's answer.
#include "capture/CaptureWay.h"
#include "capture/FrozenScreen.h"
#include "capture/SnapshotPolicy.h"
#include "desktop/QtBitmap.h"
#include "desktop/QtScheduler.h"
#include "wayland/KWinScreenshot.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <map>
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

// One screen of the stand-in KWin: its name, its rectangle and its scale; a refused one gets
// KWin's error for a screen it cannot capture.
struct KWinScreen {
    QString name;
    QRect area;
    double scale = 1;
    bool refused = false;
};

// The colour of pixel (x, y) of screen number `index` in its own rectangle: a different one for
// every pixel, so that a pixel out of place shows. A screen at a fractional scale is one colour,
// which resampling keeps.
inline QRgb KWinPixel(int index, const KWinScreen& screen, int x, int y)
{
    if (screen.scale != static_cast<int>(screen.scale))
        return qRgb(200, 100, 50 + index);
    return qRgb(40 * index + 10 * x, 20 * y, 255 - index);
}

inline std::vector<lupix::wayland::Output> OutputsOf(const std::vector<KWinScreen>& screens)
{
    std::vector<lupix::wayland::Output> outputs;
    for (const KWinScreen& screen : screens)
        outputs.push_back({ screen.name, screen.area });
    return outputs;
}

// KWin's ScreenShot2 interface: each screen's raw pixels at its own scale (as asked with
// "native-resolution") through the pipe, or a refusal.
class KWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
public:
    explicit KWin(std::vector<KWinScreen> screens)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in kwin")))
        , screens_(std::move(screens))
    {
        bus_.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), this, QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.kde.KWin.ScreenShot2"));
    }
    ~KWin() override
    {
        bus_.unregisterService(QStringLiteral("org.kde.KWin.ScreenShot2"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in kwin"));
    }

    // The options each screen was asked for with, by its name.
    std::map<QString, QVariantMap> options;

public slots:
    QVariantMap CaptureScreen(const QString& name, const QVariantMap& given, const QDBusUnixFileDescriptor& pipe)
    {
        options[name] = given;
        const auto screen = std::find_if(
            screens_.begin(), screens_.end(), [&name](const KWinScreen& known) { return known.name == name; });
        if (screen == screens_.end()) {
            sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.InvalidScreen"),
                QStringLiteral("Invalid screen requested"));
            return {};
        }
        if (screen->refused) {
            sendErrorReply(QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                QStringLiteral("The process is not authorized to take a screenshot"));
            return {};
        }
        const int index = static_cast<int>(screen - screens_.begin());
        const double scale = given.value(QStringLiteral("native-resolution")).toBool() ? screen->scale : 1.0;
        QImage picture((QSizeF(screen->area.size()) * scale).toSize(), QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(
                    x, y, KWinPixel(index, *screen, static_cast<int>(x / scale), static_cast<int>(y / scale)));
        const int written = static_cast<int>(
            write(pipe.fileDescriptor(), picture.constBits(), static_cast<size_t>(picture.sizeInBytes())));
        if (written != picture.sizeInBytes())
            return {};
        return { { QStringLiteral("type"), QStringLiteral("raw") },
            { QStringLiteral("width"), static_cast<uint>(picture.width()) },
            { QStringLiteral("height"), static_cast<uint>(picture.height()) },
            { QStringLiteral("stride"), static_cast<uint>(picture.bytesPerLine()) },
            { QStringLiteral("format"), static_cast<uint>(picture.format()) }, { QStringLiteral("screen"), name },
            { QStringLiteral("scale"), scale } };
    }

private:
    QDBusConnection bus_;
    std::vector<KWinScreen> screens_;
};

// Runs the event loop for `time`, for whatever might still arrive.
inline void Linger(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `capture` answers (10 s at most).
inline lupix::capture::CaptureAnswer AnswerTo(lupix::capture::CaptureWay& capture)
{
    std::optional<lupix::capture::CaptureAnswer> answer;
    QEventLoop loop;
    capture.Request([&](lupix::capture::CaptureAnswer result) {
        answer = std::move(result);
        loop.quit();
    });
    if (!answer) {
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer ? std::move(*answer) : lupix::capture::CaptureAnswer::Failed("no answer at all");
}

// The answer's monitors as the screen that the box around their places covers, one pixel a unit,
// as Qt's image (null when it failed), the way a press composes them.
inline QImage Picture(const lupix::capture::CaptureAnswer& answer)
{
    if (!answer.Succeeded())
        return {};
    std::vector<lupix::capture::MonitorPicture> monitors;
    lupix::raster::Rect box = answer.monitors.front().place;
    for (const lupix::capture::MonitorPicture& monitor : answer.monitors) {
        monitors.push_back({ monitor.pixels.Clone(), monitor.place });
        box = lupix::raster::Union(box, monitor.place);
    }
    return lupix::desktop::ToQImage(lupix::capture::ComposeFrozenScreen(
        std::move(monitors), static_cast<int>(box.Width()), static_cast<int>(box.Height())));
}

// A press's answer through the capture policy over `ways`, in their order, on a screen of
// `monitors`, waited for on the event loop (10 s at most).
inline lupix::capture::SnapshotPolicy::Result PressThrough(
    const std::vector<lupix::capture::CaptureWay*>& ways, std::vector<lupix::raster::Rect> monitors)
{
    lupix::desktop::QtScheduler scheduler;
    std::vector<lupix::capture::SnapshotPolicy::Way> rules;
    for (lupix::capture::CaptureWay* way : ways)
        rules.push_back({ way, "a way", std::nullopt, 1, {} });
    lupix::capture::SnapshotPolicy policy(rules, scheduler, [monitors] { return monitors; });
    std::optional<lupix::capture::SnapshotPolicy::Result> answer;
    QEventLoop loop;
    policy.Request([&](lupix::capture::SnapshotPolicy::Result result) {
        answer = std::move(result);
        loop.quit();
    });
    if (!answer) {
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer ? std::move(*answer) : lupix::capture::SnapshotPolicy::Result { {}, "no answer at all" };
}

} // namespace standin
