/*
 * Carries one portal call from sending to its answer. The constructor subscribes to the Response
 * signal at a path worked out beforehand, then sends the call; the reply can only move the
 * subscription or report failure, while the signal brings the result. Both endings pass through
 * Dismiss(), which unsubscribes, drops the callbacks and schedules deletion. An empty `watched_`
 * means no subscription is held.
 */
#include "PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

namespace lupix::wayland {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

QString NextPortalToken()
{
    static int tokens = 0;
    // In process 4242 the first token is "lupix4242_1", the next "lupix4242_2".
    return QStringLiteral("lupix%1_%2").arg(getpid()).arg(++tokens);
}

QString PortalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token)
{
    // A bus name of ":1.42" becomes "1_42", so a request with token "lupix4242_1" is at
    // /org/freedesktop/portal/desktop/request/1_42/lupix4242_1.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/') + token;
}

PortalRequest::PortalRequest(const QString& interface, const QString& method, const QVariantList& arguments,
    QVariantMap options, Answered answered, Failed failed, QObject* parent)
    : QObject(parent)
    , answered_(std::move(answered))
    , failed_(std::move(failed))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = NextPortalToken();
    Watch(PortalObjectPath(bus, QStringLiteral("request"), token));
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    call.setArguments(arguments);
    // Appended after setArguments(), which replaces the whole argument list; the options thus come
    // last.
    call << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        // The Response may be handled before this reply, and Dismiss() has then emptied
        // `watched_`. Subscribing again would revive a request that is only waiting for its
        // deletion.
        if (reply.isError())
            OnCallFailed(reply.error().message());
        else if (reply.value().path() != watched_ && !watched_.isEmpty())
            Watch(reply.value().path());
    });
}

PortalRequest::~PortalRequest() { Unwatch(); }

void PortalRequest::Dismiss()
{
    Unwatch();
    answered_ = nullptr;
    failed_ = nullptr;
    // Deferred, because Dismiss() also runs from this object's own slot and from the reply's
    // handler.
    deleteLater();
}

void PortalRequest::Redirect(Answered late)
{
    answered_ = std::move(late);
    failed_ = nullptr;
}

void PortalRequest::OnResponse(uint code, const QVariantMap& results)
{
    // Taken out first, since Dismiss() clears both callbacks. The local copy also stays alive
    // while it runs, and no member is touched after it, so the callback may start another request
    // or drop this one.
    Answered answered = std::move(answered_);
    Dismiss();
    if (answered)
        answered(code, results);
}

void PortalRequest::OnCallFailed(const QString& error)
{
    Failed failed = std::move(failed_);
    Dismiss();
    if (failed)
        failed(error);
}

void PortalRequest::Watch(const QString& path)
{
    Unwatch();
    watched_ = path;
    QDBusConnection::sessionBus().connect(
        kPortalService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(OnResponse(uint, QVariantMap)));
}

void PortalRequest::Unwatch()
{
    // Makes a second call harmless, as when the destructor follows Dismiss().
    if (watched_.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(kPortalService, watched_, kRequestInterface, QStringLiteral("Response"),
        this, SLOT(OnResponse(uint, QVariantMap)));
    watched_.clear();
}

} // namespace lupix::wayland
