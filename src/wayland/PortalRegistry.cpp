/*
 * Names the program to the desktop portal with one asynchronous Register call on the session bus,
 * and turns its outcome into a single text for the callback, empty on success.
 */
#include "PortalRegistry.h"

#include "PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace lupix::wayland {

namespace {

// The call may start the portal first, which takes a moment.
constexpr int kRegisterMilliseconds = 10000;

} // namespace

void RegisterWithPortal(const QString& appId, QObject* context, std::function<void(const QString& error)> done)
{
    // PortalRequest sends its calls on this same shared connection, so the name registered here
    // covers them.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Even this early failure goes through the event loop, so `done` never runs inside the
        // caller's own call. If `context` is destroyed first, `done` is not run.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(QStringLiteral("no session bus")); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
        QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    call << appId << QVariantMap {};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kRegisterMilliseconds), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
        [done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<> reply = *finished;
            done(reply.isError() ? reply.error().message() : QString());
        });
}

} // namespace lupix::wayland
