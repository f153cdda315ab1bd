#include "PortalScreenCast.h"

#include "PortalRequest.h"
#include "capture/SecondsText.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>

#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <vector>

namespace lupix::wayland {

namespace {

const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");

// How long after a refused session the next is asked for.
constexpr std::chrono::milliseconds kSessionRetryDelay { 100 };

// The portal's values for SelectSources.
constexpr uint kMonitors = 1;
constexpr uint kPointerHidden = 1;
constexpr uint kPersistUntilRevoked = 2;

// A pair of integers, (ii), as the portal gives a stream's position and size.
std::optional<std::pair<int, int>> IntPair(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    int first = 0;
    int second = 0;
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return std::make_pair(first, second);
}

// The streams of Start's answer, a(ua{sv}): a node and its properties each.
std::vector<std::pair<uint, QVariantMap>> Streams(const QVariant& value)
{
    std::vector<std::pair<uint, QVariantMap>> streams;
    if (!value.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return streams;
    argument.beginArray();
    while (!argument.atEnd()) {
        uint node = 0;
        QVariantMap properties;
        argument.beginStructure();
        argument >> node >> properties;
        argument.endStructure();
        streams.emplace_back(node, properties);
    }
    argument.endArray();
    return streams;
}

// The portal names a session by path, given as a string by some releases and as an object path by others.
QString PathText(const QVariant& value)
{
    return value.userType() == qMetaTypeId<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path()
                                                              : value.toString();
}

} // namespace

PortalScreenCast::PortalScreenCast(RestoreToken token, std::chrono::milliseconds patience)
    : token_(std::move(token))
    , patience_(patience)
{
    stepTimer_.setSingleShot(true);
    connect(&stepTimer_, &QTimer::timeout, this, [this] {
        // Once the streams are open the service has answered: only the pictures did not come
        // (as where no PipeWire session manager links the streams).
        if (step_ == Step::Reading)
            Fail("the screen share started but sent no picture within " + capture::SecondsText(patience_));
        else if (step_ == Step::CreatingSession && sessionRefused_)
            Fail("the screen cast service made no session");
        else
            Fail("the screen cast service did not answer within " + capture::SecondsText(patience_));
    });
    sessionRetry_.setSingleShot(true);
    connect(&sessionRetry_, &QTimer::timeout, this, [this] { AskForSession(); });
}

PortalScreenCast::~PortalScreenCast()
{
    // Under the desktop's dialog the session is left to the portal, which ends it when we leave the bus.
    if (step_ != Step::Starting)
        CloseSession();
}

void PortalScreenCast::Begin(capture::CaptureDone answer)
{
    done_ = std::move(answer);
    if (!QDBusConnection::sessionBus().isConnected()) {
        NotOffered("there is no session bus to reach the screen cast service on");
        return;
    }
    sessionRefused_ = false;
    // The step's patience covers every session asked for.
    EnterStep(Step::CreatingSession);
    AskForSession();
}

void PortalScreenCast::AskForSession()
{
    Ask(QStringLiteral("CreateSession"), {}, { { QStringLiteral("session_handle_token"), NextPortalToken() } },
        &PortalScreenCast::OnSessionCreated);
}

void PortalScreenCast::Ask(const QString& method, const QVariantList& arguments, QVariantMap options,
    void (PortalScreenCast::*answered)(uint, const QVariantMap&))
{
    request_ = new PortalRequest(
        kScreenCast, method, arguments, std::move(options),
        [this, answered](uint code, const QVariantMap& results) {
            request_ = nullptr;
            (this->*answered)(code, results);
        },
        [this](const QString& error) {
            request_ = nullptr;
            const std::string why = "no screen cast service answered (" + error.toStdString() + ")";
            // Refused at the first call, the interface is not offered: another way may be.
            if (step_ == Step::CreatingSession)
                NotOffered(why);
            else
                Fail(why);
        },
        this);
}

void PortalScreenCast::EnterStep(Step step)
{
    step_ = step;
    if (step == Step::Starting)
        stepTimer_.stop();
    else
        stepTimer_.start(patience_);
}

void PortalScreenCast::OnSessionCreated(uint code, const QVariantMap& results)
{
    session_ = PathText(results.value(QStringLiteral("session_handle")));
    if (code != 0 || session_.isEmpty()) {
        session_.clear();
        // GNOME's backend crashes when a program ends under its dialog; the portal fails the
        // sessions asked for until it has started the backend again, which a busy machine
        // takes its time over (GNOME 48 under load: more than one). Asked again a little
        // later, for as long as the step's patience lasts.
        sessionRefused_ = true;
        sessionRetry_.start(kSessionRetryDelay);
        return;
    }
    QVariantMap options { { QStringLiteral("types"), kMonitors }, { QStringLiteral("multiple"), true },
        { QStringLiteral("cursor_mode"), kPointerHidden }, { QStringLiteral("persist_mode"), kPersistUntilRevoked } };
    const std::string kept = token_.Read();
    if (!kept.empty())
        options.insert(QStringLiteral("restore_token"), QString::fromStdString(kept));
    EnterStep(Step::SelectingSources);
    Ask(QStringLiteral("SelectSources"), { QVariant::fromValue(QDBusObjectPath(session_)) }, std::move(options),
        &PortalScreenCast::OnSourcesSelected);
}

void PortalScreenCast::OnSourcesSelected(uint code, const QVariantMap&)
{
    if (code != 0) {
        Fail("the screen cast service would not share the monitors");
        return;
    }
    EnterStep(Step::Starting);
    Ask(QStringLiteral("Start"), { QVariant::fromValue(QDBusObjectPath(session_)), QString() }, {},
        &PortalScreenCast::OnStarted);
}

void PortalScreenCast::OnStarted(uint code, const QVariantMap& results)
{
    // The dialog, if there was one, is gone: from here on the session may be closed.
    step_ = Step::OpeningRemote;
    if (code != 0) {
        Fail(code == 1 ? "the screen share was refused" : "the screen cast service could not share the screen");
        return;
    }
    // Each token works once: the one given now is the one to keep. None means the desktop will
    // ask again next time.
    token_.Write(results.value(QStringLiteral("restore_token")).toString().toStdString());
    sources_.clear();
    for (const auto& [node, properties] : Streams(results.value(QStringLiteral("streams")))) {
        Source source;
        source.node = node;
        if (const auto position = IntPair(properties.value(QStringLiteral("position"))))
            source.position = { position->first, position->second };
        if (const auto size = IntPair(properties.value(QStringLiteral("size"))))
            source.size = { size->first, size->second };
        sources_.push_back(std::move(source));
    }
    if (sources_.empty()) {
        Fail("the screen cast service shared no monitor");
        return;
    }
    OpenRemote();
}

void PortalScreenCast::OpenRemote()
{
    EnterStep(Step::OpeningRemote);
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kScreenCast, QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap {};
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (step_ != Step::OpeningRemote)
            return;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        const int fd = reply.isError() || !reply.value().isValid()
            ? -1
            : fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
        if (fd < 0) {
            Fail("the screen cast service gave no way to the screen's streams");
            return;
        }
        frames_ = std::make_unique<PipeWireFrames>(fd);
        // Without PipeWire here (its modules missing) no share can be read: another way may serve.
        if (!frames_->Failure().empty()) {
            NotOffered(frames_->Failure());
            return;
        }
        EnterStep(Step::Reading);
        for (const Source& source : sources_)
            frames_->AddStream(source.node);
        framesReadable_ = std::make_unique<QSocketNotifier>(frames_->EventFd(), QSocketNotifier::Read);
        connect(framesReadable_.get(), &QSocketNotifier::activated, this, [this] { OnFramesReadable(); });
        OnFramesReadable();
    });
}

void PortalScreenCast::OnFramesReadable()
{
    if (!frames_)
        return;
    for (PipeWireFrames::Event& event : frames_->Dispatch()) {
        if (!event.frame) {
            Fail(event.failure);
            return;
        }
        sources_[event.stream].frame = std::move(event.frame);
    }
    for (const Source& source : sources_)
        if (!source.frame)
            return;
    Succeed();
}

void PortalScreenCast::Succeed()
{
    // Each monitor's picture as it came, at its place in the desktop's layout: laid out as the
    // screen once, with the answers of every other way.
    capture::CaptureAnswer answer;
    for (Source& source : sources_) {
        raster::Bitmap& pixels = *source.frame;
        const QSize size
            = source.size.isValid() && !source.size.isEmpty() ? source.size : QSize(pixels.Width(), pixels.Height());
        const raster::Rect place { source.position.x(), source.position.y(), source.position.x() + size.width(),
            source.position.y() + size.height() };
        answer.monitors.push_back({ std::move(pixels), place });
    }
    Finish(std::move(answer));
}

void PortalScreenCast::Fail(std::string why) { Finish(capture::CaptureAnswer::Failed(std::move(why), true)); }

void PortalScreenCast::NotOffered(std::string why) { Finish(capture::CaptureAnswer::Failed(std::move(why))); }

void PortalScreenCast::Finish(capture::CaptureAnswer answer)
{
    stepTimer_.stop();
    sessionRetry_.stop();
    if (request_)
        request_->Dismiss();
    request_ = nullptr;
    framesReadable_.reset();
    frames_.reset();
    CloseSession();
    step_ = Step::Idle;
    capture::CaptureDone done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(std::move(answer));
}

void PortalScreenCast::CloseSession()
{
    if (session_.isEmpty())
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(
        kPortalService, session_, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
    QDBusConnection::sessionBus().asyncCall(close);
    session_.clear();
}

} // namespace lupix::wayland
