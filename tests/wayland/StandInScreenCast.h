#pragma once

// A stand-in ScreenCast portal on the test's private session bus, on a connection of its own as
// the real one would be: it makes sessions, takes the sources, answers Start as told, and refuses
// the PipeWire remote, since no PipeWire runs here, or hands over one on which nothing ever
// comes. It records what it was asked, which sessions were closed and whether the remote was
// hung up.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace standin {

// How the desktop answers Start: Share (a stream and a new restore token), Cancel (the user's
// refusal), or Dialog (the dialog stays up: no answer).
enum class StartAnswer { Share, Cancel, Dialog };

// How the desktop answers OpenPipeWireRemote: Refused (no PipeWire here), or Silent: a connection
// on which no answer and no picture ever comes, as from a PipeWire whose streams nobody links.
enum class Remote { Refused, Silent };

// One stream of Start's answer, a(ua{sv}) on the bus, and its (ii) position and size.
struct IntPair {
    int first = 0;
    int second = 0;
};
struct CastStream {
    uint node = 0;
    QVariantMap properties;
};

inline QDBusArgument& operator<<(QDBusArgument& argument, const IntPair& pair)
{
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, IntPair& pair)
{
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}
inline QDBusArgument& operator<<(QDBusArgument& argument, const CastStream& stream)
{
    argument.beginStructure();
    argument << stream.node << stream.properties;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, CastStream& stream)
{
    argument.beginStructure();
    argument >> stream.node >> stream.properties;
    argument.endStructure();
    return argument;
}

} // namespace standin

Q_DECLARE_METATYPE(standin::IntPair)
Q_DECLARE_METATYPE(standin::CastStream)

namespace standin {

// A session's object, where the client closes it.
class CastSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    explicit CastSession(int& closes)
        : closes_(closes)
    {
    }
public slots:
    void Close() { ++closes_; }

private:
    int& closes_;
};

class ScreenCastPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
public:
    explicit ScreenCastPortal(StartAnswer answer)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in screencast")))
        , answer_(answer)
    {
        qDBusRegisterMetaType<IntPair>();
        qDBusRegisterMetaType<CastStream>();
        qDBusRegisterMetaType<QList<CastStream>>();
        bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~ScreenCastPortal() override
    {
        if (remoteEnd_ >= 0)
            close(remoteEnd_);
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in screencast"));
    }

    QVariantMap selected; // SelectSources' options
    std::vector<QString> sessions; // every session made, in order
    int starts = 0;
    int closes = 0;
    int remotes = 0; // OpenPipeWireRemote calls
    int tokensGiven = 0;
    // How many of the first sessions it fails (code 2), as a portal whose backend crashed does.
    int failedSessions = 0;
    Remote remote = Remote::Refused;

    // Whether the client has closed the last Silent remote it was given; what it sent is read
    // and dropped.
    bool RemoteHungUp()
    {
        char sent[4096];
        ssize_t read = 0;
        while ((read = recv(remoteEnd_, sent, sizeof sent, MSG_DONTWAIT)) > 0) { }
        return read == 0;
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        const QString session = ObjectPath(
            message, QStringLiteral("session"), options.value(QStringLiteral("session_handle_token")).toString());
        sessions.push_back(session);
        if (failedSessions > 0) {
            --failedSessions;
            return Answer(message, options, 2, {});
        }
        auto object = std::make_unique<CastSession>(closes);
        bus_.registerObject(session, object.get(), QDBusConnection::ExportAllSlots);
        sessionObjects_.push_back(std::move(object));
        return Answer(message, options, 0, { { QStringLiteral("session_handle"), session } });
    }
    QDBusObjectPath SelectSources(const QDBusObjectPath&, const QVariantMap& options, const QDBusMessage& message)
    {
        selected = options;
        return Answer(message, options, 0, {});
    }
    QDBusObjectPath Start(
        const QDBusObjectPath&, const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        ++starts;
        if (answer_ == StartAnswer::Dialog)
            return QDBusObjectPath(RequestPath(message, options));
        if (answer_ == StartAnswer::Cancel)
            return Answer(message, options, 1, {});
        const CastStream stream { 42,
            { { QStringLiteral("position"), QVariant::fromValue(IntPair { 0, 0 }) },
                { QStringLiteral("size"), QVariant::fromValue(IntPair { 8, 6 }) } } };
        return Answer(message, options, 0,
            { { QStringLiteral("streams"), QVariant::fromValue(QList<CastStream> { stream }) },
                { QStringLiteral("restore_token"), QStringLiteral("token-%1").arg(++tokensGiven) } });
    }
    // No PipeWire runs here: the remote is refused, as a portal does that cannot reach PipeWire,
    // or it is one end of a socket whose other end the stand-in keeps and never writes to.
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap&)
    {
        ++remotes;
        int ends[2];
        if (remote == Remote::Refused || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("No PipeWire here"));
            return {};
        }
        if (remoteEnd_ >= 0)
            close(remoteEnd_);
        remoteEnd_ = ends[0];
        // The descriptor sent is a copy: the stand-in's own goes at once.
        const QDBusUnixFileDescriptor given(ends[1]);
        close(ends[1]);
        return given;
    }

private:
    static QString ObjectPath(const QDBusMessage& message, const QString& kind, const QString& token)
    {
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(kind, sender, token);
    }
    static QString RequestPath(const QDBusMessage& message, const QVariantMap& options)
    {
        return ObjectPath(message, QStringLiteral("request"), options.value(QStringLiteral("handle_token")).toString());
    }
    // The request's answer a little later, as a portal sends it.
    QDBusObjectPath Answer(const QDBusMessage& message, const QVariantMap& options, uint code, QVariantMap results)
    {
        const QString path = RequestPath(message, options);
        QTimer::singleShot(5, this, [this, path, code, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << code << results;
            bus_.send(signal);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection bus_;
    StartAnswer answer_;
    std::vector<std::unique_ptr<CastSession>> sessionObjects_;
    int remoteEnd_ = -1;
};

} // namespace standin
