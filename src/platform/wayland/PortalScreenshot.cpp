/*
 * Asks the desktop portal over the session bus for a picture of the screen and hands the caller
 * what its file holds. Request subscribes to the request object's Response signal and sends the
 * call; after that OnResponse, an error reply or the timeout gives the answer through answer_. The
 * flag answered_ tells the release callback which it was: after a timeout the path moves to
 * givenUp_, where OnLateResponse waits to discard a picture nobody wants any more. The path whose
 * answer still counts is in watched_.
 */
#include "PortalScreenshot.h"

#include "PictureFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

#include <unistd.h>

namespace wayland {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Tokens are never used twice in a process: a portal may keep a request's object after its
// answer, and a second request at the same path would fail.
int NextToken()
{
    static int tokens = 0;
    return ++tokens;
}

std::string SecondsText(std::chrono::milliseconds patience)
{
    // The cast drops fractions: 1500 ms reads "1 second" and 999 ms reads "0 seconds".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(patience).count();
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

} // namespace

PortalScreenshot::PortalScreenshot(std::chrono::milliseconds patience)
    : patience_(patience)
    , answer_([this] {
        // A request the portal left unanswered may still produce a file, so its path is kept. This
        // comes before Unwatch, which clears the path that GiveUpWatched stores.
        if (!answered_)
            GiveUpWatched();
        Unwatch();
    })
{
}

PortalScreenshot::~PortalScreenshot()
{
    // From here on late answers are not listened for either, so a picture that arrives afterwards
    // stays where the portal put it.
    Unwatch();
    for (const auto& [path, requested] : givenUp_)
        QDBusConnection::sessionBus().disconnect(kPortalService, path, kRequestInterface, QStringLiteral("Response"),
            this, SLOT(OnLateResponse(uint, QVariantMap, QDBusMessage)));
}

void PortalScreenshot::Request(CaptureDone done)
{
    // The lambda below captures the number, so that the reply to this call cannot answer a later
    // request.
    const int request = answer_.Start(
        std::move(done), patience_, "the screenshot service did not answer within " + SecondsText(patience_));
    answered_ = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Nothing was sent, so the release callback has no late answer to wait for.
        answered_ = true;
        answer_.Give({ {}, "there is no session bus to reach the screenshot service on" });
        return;
    }
    // The request object's path is made of our bus name and a token of ours.
    const QString token = QStringLiteral("lupix%1_%2").arg(getpid()).arg(NextToken());
    // A bus name such as ":1.42" becomes "1_42": the colon is cut off, and the dot, which an
    // object path cannot contain, turns into an underscore.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // Subscribed before the call goes out; otherwise a fast portal could send Response before
    // anyone listens.
    Watch(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap { { QStringLiteral("handle_token"), token }, { QStringLiteral("interactive"), false } };
    // Taken before the call is sent, so that a file made for this request comes after it.
    requested_ = std::chrono::system_clock::now();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (!answer_.Waiting(request))
            return;
        // A successful reply carries just the request object's path; the picture's address comes
        // later, with Response.
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            answered_ = true;
            answer_.Give({ {}, "no screenshot service answered (" + reply.error().message().toStdString() + ")" });
            return;
        }
        // Portals older than the token scheme name another path: the answer comes there.
        if (reply.value().path() != watched_)
            Watch(reply.value().path());
    });
}

void PortalScreenshot::Watch(const QString& path)
{
    // The old path goes first, so that OnResponse is connected to one path at a time.
    Unwatch();
    watched_ = path;
    QDBusConnection::sessionBus().connect(
        kPortalService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
}

void PortalScreenshot::Unwatch()
{
    if (watched_.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(kPortalService, watched_, kRequestInterface, QStringLiteral("Response"),
        this, SLOT(OnResponse(uint, QVariantMap)));
    watched_.clear();
}

void PortalScreenshot::GiveUpWatched()
{
    // A path already given up keeps its first time and its single connection, so OnLateResponse
    // runs once for a signal.
    if (watched_.isEmpty() || givenUp_.count(watched_) != 0)
        return;
    givenUp_[watched_] = requested_;
    QDBusConnection::sessionBus().connect(kPortalService, watched_, kRequestInterface, QStringLiteral("Response"), this,
        SLOT(OnLateResponse(uint, QVariantMap, QDBusMessage)));
}

void PortalScreenshot::OnLateResponse(uint code, const QVariantMap& results, const QDBusMessage& message)
{
    // One slot serves all the given-up requests; the path in the message tells which of them this
    // answer belongs to.
    const auto request = givenUp_.find(message.path());
    if (request == givenUp_.end())
        return;
    // Copied out because erase invalidates the iterator.
    const std::chrono::system_clock::time_point requested = request->second;
    givenUp_.erase(request);
    QDBusConnection::sessionBus().disconnect(kPortalService, message.path(), kRequestInterface,
        QStringLiteral("Response"), this, SLOT(OnLateResponse(uint, QVariantMap, QDBusMessage)));
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (code == 0 && uri.isLocalFile())
        DiscardPictureFile(uri.toLocalFile(), requested);
}

void PortalScreenshot::OnResponse(uint code, const QVariantMap& results)
{
    if (!answer_.Waiting())
        return;
    // Set before any Give below: Give runs the release callback, which would otherwise put this
    // path among the given-up ones.
    answered_ = true;
    if (code != 0) {
        answer_.Give(
            { {}, code == 1 ? "the screenshot was refused" : "the screenshot service could not take the picture" });
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    // A missing "uri" yields an empty URL, which is not a local file and so ends here too.
    if (!uri.isLocalFile()) {
        answer_.Give({ {}, "the screenshot service gave no file (\"" + uri.toString().toStdString() + "\")" });
        return;
    }
    CaptureResult result;
    result.picture = TakePictureFile(uri.toLocalFile(), requested_, result.failure);
    answer_.Give(std::move(result));
}

} // namespace wayland
