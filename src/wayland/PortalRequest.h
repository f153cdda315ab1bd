#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <string>

class QDBusConnection;

namespace lupix::wayland {

// The desktop portal's bus name and object.
extern const QString kPortalService;
extern const QString kPortalPath;

// A token never used before in this process, for a request or session object of ours: a portal
// may keep a request's object after its answer, and a second request at the same path would fail.
QString NextPortalToken();

// The path at which the portal makes our object named `token`, of `kind` "request" or "session":
// our unique bus name, without its colon and with its dots as underscores, then the token.
QString PortalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token);

// One call to the desktop portal whose answer comes later, as the Response signal of a request
// object. The object's path is made of our bus name and a token of ours, so the signal is watched
// before the call; a portal older than the token scheme names another path in its reply, which is
// then watched instead. Only the portal's own bus name is heard: anybody else's Response at that
// path is ignored.
//
// The request belongs to `parent`. It answers once, through `answered` (the portal's code and
// results) or `failed` (the call itself failed), and then deletes itself from the event loop.
// Dismiss() drops a request whose answer nobody wants any more; Redirect() keeps listening for an
// answer that is no longer awaited but must still be seen to.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    using Answered = std::function<void(uint code, const QVariantMap& results)>;
    using Failed = std::function<void(const QString& error)>;

    // Calls `method` of the portal's `interface` on the session bus with `arguments`, then
    // `options` with the request's handle_token added.
    PortalRequest(const QString& interface, const QString& method, const QVariantList& arguments, QVariantMap options,
        Answered answered, Failed failed, QObject* parent);
    ~PortalRequest() override;

    void Dismiss();
    // The answer, should it come, goes to `late` alone, and a failed call to nobody.
    void Redirect(Answered late);

private slots:
    void OnResponse(uint code, const QVariantMap& results);

private:
    void OnCallFailed(const QString& error);
    void Watch(const QString& path);
    void Unwatch();

    Answered answered_;
    Failed failed_;
    QString watched_;
};

} // namespace lupix::wayland
