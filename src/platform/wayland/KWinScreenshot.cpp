/*
 * Asks KWin over D-Bus for the workspace and collects the answer from two sources: the method
 * reply, which describes the picture, and a pipe, which carries its pixels. They may finish in
 * either order, so both lead to FinishIfComplete, which acts on the second. PendingAnswer supplies
 * the timeout and, before any answer goes out, closes the pipe and drops the pixels.
 */
#include "KWinScreenshot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace wayland {

namespace {

const QString kService = QStringLiteral("org.kde.KWin.ScreenShot2");

} // namespace

QImage RawPicture(const QVariantMap& results, const QByteArray& pixels, std::string& failure)
{
    if (results.value(QStringLiteral("type")).toString() != QStringLiteral("raw")) {
        failure = "KWin's picture is not of raw pixels";
        return {};
    }
    const qlonglong width = results.value(QStringLiteral("width")).toLongLong();
    const qlonglong height = results.value(QStringLiteral("height")).toLongLong();
    const qlonglong stride = results.value(QStringLiteral("stride")).toLongLong();
    const int format = results.value(QStringLiteral("format")).toInt();
    const bool knownFormat = format > QImage::Format_Invalid && format < QImage::NImageFormats;
    // The limits keep width and height within int for the casts below, and the row size well
    // within 64 bits.
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536 || !knownFormat) {
        failure = "KWin described a picture Lupix cannot read";
        return {};
    }
    const auto qtFormat = static_cast<QImage::Format>(format);
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2 bytes, 10
    // pixels of 32 bits need 40. The stride may be larger, since rows can be padded.
    const qlonglong rowBytes = (width * QImage::toPixelFormat(qtFormat).bitsPerPixel() + 7) / 8;
    if (stride < rowBytes || stride * height > pixels.size()) {
        failure = "KWin's picture is shorter than it says";
        return {};
    }
    // A copy: the image must not keep pointing into `pixels`.
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), static_cast<int>(width), static_cast<int>(height),
        static_cast<qsizetype>(stride), qtFormat)
        .copy();
}

KWinScreenshot::KWinScreenshot(std::chrono::milliseconds patience)
    : patience_(patience)
    , answer_([this] {
        ClosePipe();
        pixels_.clear();
    })
{
}

// A request still waiting is dropped without its callback being run.
KWinScreenshot::~KWinScreenshot() { ClosePipe(); }

bool KWinScreenshot::Available()
{
    // The interface is null when there is no session bus. The query waits for the bus to reply,
    // and a failed one counts as not registered.
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr && bus->isServiceRegistered(kService).value();
}

void KWinScreenshot::Request(CaptureDone done)
{
    // Started before anything can fail, so that the pipe error below also goes out through
    // answer_.
    const int request = answer_.Start(std::move(done), patience_, { {}, "KWin did not answer in time" });
    pixels_.clear();
    results_.reset();
    pipeClosed_ = false;
    int ends[2];
    // Without O_NONBLOCK, the loop in ReadPixels would stall the event loop as soon as the pipe
    // ran empty.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        answer_.Give({ {}, "no pipe for KWin's picture" });
        return;
    }
    readEnd_ = ends[0];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadPixels(); });

    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/kde/KWin/ScreenShot2"), kService, QStringLiteral("CaptureWorkspace"));
    call << QVariantMap { { QStringLiteral("include-cursor"), false }, { QStringLiteral("native-resolution"), false } }
         << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
    // The message holds its own copy of the write end; KWin's end of the pipe closes with it.
    close(ends[1]);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // A reply to a request that has timed out is ignored, even if a newer one waits: for
        // request 1, Waiting(1) is false once Start has returned 2.
        if (!answer_.Waiting(request))
            return;
        const QDBusPendingReply<QVariantMap> reply = *finished;
        if (reply.isError()) {
            answer_.Give({ {}, "KWin refused the screenshot (" + reply.error().message().toStdString() + ")" });
            return;
        }
        results_ = reply.value();
        FinishIfComplete();
    });
}

// Drains what the pipe holds now. EAGAIN and EINTR leave the notifier in place, which fires again
// when there is more to read; a read of 0 bytes means that the last write end has closed.
void KWinScreenshot::ReadPixels()
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(readEnd_, buffer, sizeof buffer);
        if (got > 0) {
            pixels_.append(buffer, static_cast<qsizetype>(got));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // The end of the picture, or a broken pipe: either way nothing more comes.
        pipeClosed_ = true;
        ClosePipe();
        FinishIfComplete();
        return;
    }
}

void KWinScreenshot::FinishIfComplete()
{
    if (!results_ || !pipeClosed_)
        return;
    CaptureResult result;
    // The picture must be built before Give, which clears pixels_ through the release function.
    result.picture = RawPicture(*results_, pixels_, result.failure);
    answer_.Give(std::move(result));
}

void KWinScreenshot::ClosePipe()
{
    // The notifier goes before the descriptor it watches. With readEnd_ at -1 a second call does
    // nothing, so the end of the pipe, the answer and the destructor can all come here.
    notifier_.reset();
    if (readEnd_ >= 0)
        close(readEnd_);
    readEnd_ = -1;
}

} // namespace wayland
