#include "KWinScreenshot.h"

#include "desktop/QtBitmap.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lupix::wayland {

namespace {

const QString kService = QStringLiteral("org.kde.KWin.ScreenShot2");

} // namespace

std::optional<raster::Bitmap> RawPicture(const QVariantMap& results, const QByteArray& pixels, std::string& failure)
{
    if (results.value(QStringLiteral("type")).toString() != QStringLiteral("raw")) {
        failure = "KWin's picture is not of raw pixels";
        return std::nullopt;
    }
    const qlonglong width = results.value(QStringLiteral("width")).toLongLong();
    const qlonglong height = results.value(QStringLiteral("height")).toLongLong();
    const qlonglong stride = results.value(QStringLiteral("stride")).toLongLong();
    const int format = results.value(QStringLiteral("format")).toInt();
    const bool knownFormat = format > QImage::Format_Invalid && format < QImage::NImageFormats;
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536 || !knownFormat) {
        failure = "KWin described a picture Lupix cannot read";
        return std::nullopt;
    }
    const auto qtFormat = static_cast<QImage::Format>(format);
    const qlonglong rowBytes = (width * QImage::toPixelFormat(qtFormat).bitsPerPixel() + 7) / 8;
    if (stride < rowBytes || stride * height > pixels.size()) {
        failure = "KWin's picture is shorter than it says";
        return std::nullopt;
    }
    // Read where KWin's pixels lie, into the one copy that the screen keeps.
    return desktop::FromQImage(QImage(reinterpret_cast<const uchar*>(pixels.constData()), static_cast<int>(width),
        static_cast<int>(height), static_cast<qsizetype>(stride), qtFormat));
}

// One screen's share of a request: its pipe, the pixels read from it so far and KWin's answer.
struct KWinScreenshot::Piece {
    Output output;
    int readEnd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray pixels;
    bool pipeClosed = false;
    std::optional<QVariantMap> results;

    ~Piece() { ClosePipe(); }
    bool Complete() const { return results && pipeClosed; }
    void ClosePipe()
    {
        notifier.reset();
        if (readEnd >= 0)
            close(readEnd);
        readEnd = -1;
    }
};

KWinScreenshot::KWinScreenshot(std::chrono::milliseconds patience, OutputList outputs)
    : patience_(patience)
    , outputs_(std::move(outputs))
    , answer_([this] { Release(); })
{
}

KWinScreenshot::~KWinScreenshot() = default;

bool KWinScreenshot::Available()
{
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr && bus->isServiceRegistered(kService).value();
}

void KWinScreenshot::Begin(capture::CaptureDone done)
{
    const int request = answer_.Start(std::move(done), patience_, { {}, "KWin did not answer in time" });
    pieces_.clear();
    const std::vector<Output> outputs = outputs_ ? outputs_() : std::vector<Output> {};
    if (outputs.empty()) {
        answer_.Give({ {}, "Lupix knows no screen to ask KWin for" });
        return;
    }
    for (const Output& output : outputs) {
        pieces_.push_back(std::make_unique<Piece>());
        pieces_.back()->output = output;
    }
    // Every screen asked at once, so that the pictures are of about the same moment. A failure
    // to ask for one ends the request, and its pieces go with it.
    for (std::size_t index = 0; index < pieces_.size() && answer_.Waiting(request); ++index)
        Ask(*pieces_[index], request);
}

void KWinScreenshot::Ask(Piece& piece, int request)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        answer_.Give({ {}, "no pipe for KWin's picture" });
        return;
    }
    piece.readEnd = ends[0];
    piece.notifier = std::make_unique<QSocketNotifier>(piece.readEnd, QSocketNotifier::Read);
    connect(piece.notifier.get(), &QSocketNotifier::activated, this, [this, &piece] { ReadPixels(piece); });

    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/kde/KWin/ScreenShot2"), kService, QStringLiteral("CaptureScreen"));
    // At the screen's own scale, so that no pixel of it is made up; the picture of the whole
    // screen must not hold the lens or the main window, which are Lupix's.
    call << piece.output.name
         << QVariantMap { { QStringLiteral("include-cursor"), false }, { QStringLiteral("native-resolution"), true },
                { QStringLiteral("hide-caller-windows"), true } }
         << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
    // The message holds its own copy of the write end; KWin's end of the pipe closes with it.
    close(ends[1]);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this, request, &piece](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (!answer_.Waiting(request))
                return;
            const QDBusPendingReply<QVariantMap> reply = *finished;
            if (reply.isError()) {
                answer_.Give({ {},
                    "KWin refused the screenshot of screen " + piece.output.name.toStdString() + " ("
                        + reply.error().message().toStdString() + ")" });
                return;
            }
            piece.results = reply.value();
            FinishIfComplete();
        });
}

void KWinScreenshot::ReadPixels(Piece& piece)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(piece.readEnd, buffer, sizeof buffer);
        if (got > 0) {
            piece.pixels.append(buffer, static_cast<qsizetype>(got));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // The end of the picture, or a broken pipe: either way nothing more comes.
        piece.pipeClosed = true;
        piece.ClosePipe();
        FinishIfComplete();
        return;
    }
}

void KWinScreenshot::FinishIfComplete()
{
    if (!std::all_of(pieces_.begin(), pieces_.end(), [](const auto& piece) { return piece->Complete(); }))
        return;
    // Each screen at its own pixels, on its rectangle: a screen at a scale above 1 has more
    // pixels than its rectangle, which the composition of the frozen screen averages.
    capture::CaptureAnswer answer;
    for (const auto& piece : pieces_) {
        std::string failure;
        std::optional<raster::Bitmap> picture = RawPicture(*piece->results, piece->pixels, failure);
        if (!picture) {
            answer_.Give({ {}, failure + " (screen " + piece->output.name.toStdString() + ")" });
            return;
        }
        const QRect& area = piece->output.area;
        answer.monitors.push_back({ std::move(*picture),
            { area.left(), area.top(), area.left() + area.width(), area.top() + area.height() } });
    }
    answer_.Give(std::move(answer));
}

void KWinScreenshot::Release() { pieces_.clear(); }

} // namespace lupix::wayland
