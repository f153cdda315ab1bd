#pragma once

// A stand-in for a desktop portal's GlobalShortcuts interface, and the registry of newer portals,
// on the test's private session bus, on a connection of its own as the real portal would be.
#include "StandInServices.h"
#include "wayland/PortalGlobalShortcut.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <memory>
#include <string>
#include <vector>

namespace standin {

// How the stand-in answers BindShortcuts. BoundWithCodeTwo: the shortcut listed under code 2,
// as xdg-desktop-portal-gnome 48.0 answers a bind that succeeded.
enum class Binding { Bound, BoundWithCodeTwo, Cancelled, Refused, Unlisted, Silence };

// The sessions' Close, at every session's path.
class ShortcutSessions : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    std::vector<QString> closed;

public slots:
    void Close(const QDBusMessage& message) { closed.push_back(message.path()); }
};

// How the stand-in portal answers org.freedesktop.host.portal.Registry's Register: it has no
// registry (older than 1.19), takes the name, or finds no desktop entry of that name.
enum class Registry { None, Takes, FindsNoEntry };

// The portal's registry, beside GlobalShortcuts on the portal's object.
class RegistryAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.host.portal.Registry")
public:
    RegistryAdaptor(QObject* portal, Registry answer, std::vector<std::string>& calls)
        : QDBusAbstractAdaptor(portal)
        , answer_(answer)
        , calls_(calls)
    {
    }

public slots:
    void Register(const QString& appId, const QVariantMap&, const QDBusMessage& message)
    {
        calls_.push_back("Register " + appId.toStdString());
        if (answer_ == Registry::FindsNoEntry) {
            message.setDelayedReply(true);
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in shortcut portal"))
                .send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                    QStringLiteral("Could not register app ID: App info not found for '%1'").arg(appId)));
        }
    }

private:
    Registry answer_;
    std::vector<std::string>& calls_;
};

// Answers CreateSession and BindShortcuts at once, before the methods' own replies, as a fast
// portal may: a client that watches the request's path only after the reply misses the answer.
class ShortcutPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ Version)
public:
    explicit ShortcutPortal(Binding binding, Registry registry = Registry::None)
        : binding(binding)
        , bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in shortcut portal")))
    {
        lupix::wayland::RegisterPortalShortcuts();
        // The name BindShortcuts' parameter is written with, for QtDBus to find the slot.
        qRegisterMetaType<lupix::wayland::PortalShortcuts>("lupix::wayland::PortalShortcuts");
        if (registry != Registry::None)
            new RegistryAdaptor(this, registry, calls);
        bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties | QDBusConnection::ExportAdaptors);
        bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~ShortcutPortal() override
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in shortcut portal"));
    }

    uint Version() const
    {
        calls.push_back("version");
        return 1;
    }

    // Presses the shortcut `id` of `session`, as the portal.
    void Activate(const QString& session, const QString& id) { bus_.send(ActivatedSignal(session, id)); }

    static QDBusMessage ActivatedSignal(const QString& session, const QString& id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
        return signal;
    }

    Binding binding;
    // Every call, in order: "Register <app id>", "version" (the property asked for),
    // "CreateSession", "BindShortcuts".
    mutable std::vector<std::string> calls;
    // Whether the session's handle goes out as an object path, as the interface's text says,
    // rather than the string that xdg-desktop-portal 1.16 sends.
    bool handleAsObjectPath = false;
    // Somebody else on the bus who answers every BindShortcuts first, as bound.
    std::optional<QDBusConnection> impostor;
    // Every session opened, in order, and the last BindShortcuts' arguments.
    std::vector<QString> sessions;
    QString boundSession;
    lupix::wayland::PortalShortcuts shortcuts;
    QString parentWindow;
    ShortcutSessions sessionObjects;

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        const QString session
            = PathOf(QStringLiteral("session"), options.value(QStringLiteral("session_handle_token")), message);
        sessions.push_back(session);
        calls.push_back("CreateSession");
        bus_.registerObject(session, &sessionObjects, QDBusConnection::ExportAllSlots);
        const QVariant handle = handleAsObjectPath ? QVariant::fromValue(QDBusObjectPath(session)) : QVariant(session);
        const QString request
            = PathOf(QStringLiteral("request"), options.value(QStringLiteral("handle_token")), message);
        bus_.send(ResponseSignal(request, 0, { { QStringLiteral("session_handle"), handle } }));
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const lupix::wayland::PortalShortcuts& given,
        const QString& parent, const QVariantMap& options, const QDBusMessage& message)
    {
        calls.push_back("BindShortcuts");
        boundSession = session.path();
        shortcuts = given;
        parentWindow = parent;
        const QString request
            = PathOf(QStringLiteral("request"), options.value(QStringLiteral("handle_token")), message);
        if (impostor)
            impostor->send(ResponseSignal(request, 0, Listing(given)));
        if (binding == Binding::Bound || binding == Binding::BoundWithCodeTwo)
            bus_.send(ResponseSignal(request, binding == Binding::Bound ? 0 : 2, Listing(given)));
        else if (binding == Binding::Unlisted)
            bus_.send(ResponseSignal(request, 0, Listing({})));
        else if (binding != Binding::Silence)
            bus_.send(ResponseSignal(request, binding == Binding::Cancelled ? 1 : 2, {}));
        return QDBusObjectPath(request);
    }

private:
    static QString PathOf(const QString& kind, const QVariant& token, const QDBusMessage& message)
    {
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(kind, sender, token.toString());
    }

    static QVariantMap Listing(lupix::wayland::PortalShortcuts listed)
    {
        for (auto& shortcut : listed)
            shortcut.second = { { QStringLiteral("trigger_description"), QStringLiteral("Ctrl+Alt+Z") } };
        return { { QStringLiteral("shortcuts"), QVariant::fromValue(listed) } };
    }

    QDBusConnection bus_;
};

} // namespace standin
