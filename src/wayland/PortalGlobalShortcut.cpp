/*
 * Binds one global shortcut through the portal and reports its activations. Bind() starts a timed
 * answer, then CreateSession and BindShortcuts follow one another as portal requests, each
 * continuing from the callback of the last. The new session stays in candidate_ until the portal
 * lists the shortcut, and then replaces session_. Each outcome goes through answer_, whose release
 * hook first dismisses the request and closes a leftover candidate. While the program's name is
 * being registered, a Bind is held back and OnRegistered() resumes it.
 */
#include "PortalGlobalShortcut.h"

#include "PortalRegistry.h"
#include "PortalRequest.h"
#include "XdgShortcutTrigger.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>

namespace lupix::wayland {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// Sent with the bind, looked up in its results and compared on activation, so the three must
// agree.
const QString kShortcutId = QStringLiteral("lens");
const QString kDescription = QStringLiteral("Show the lens at the pointer");
// Asking whether the portal is there may start it first, which takes a moment.
constexpr int kOfferQueryMilliseconds = 10000;

// The session's path from CreateSession's results: an object path by the interface's word, a
// string as xdg-desktop-portal 1.16 sends it.
QString SessionHandle(const QVariantMap& results)
{
    // A missing handle or one of another type gives an empty path, which OnSessionCreated() treats
    // as a refusal.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    if (handle.metaType() != QMetaType::fromType<QString>())
        return {};
    // QDBusObjectPath clears a string that is no valid object path, so a malformed handle comes
    // out empty too.
    return QDBusObjectPath(handle.toString()).path();
}

// Whether BindShortcuts' results list the shortcut `id`.
bool ListsShortcut(const QVariantMap& results, const QString& id)
{
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    // QtDBus leaves a nested structure like this one undecoded, as a QDBusArgument. The signature
    // is compared before the cast, so that data of another shape counts as not listed and is not
    // misread.
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const auto argument = shortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("a(sa{sv})"))
        return false;
    const auto listed = qdbus_cast<PortalShortcuts>(argument);
    return std::any_of(listed.begin(), listed.end(), [&id](const auto& shortcut) { return shortcut.first == id; });
}

// Sent without waiting for a reply, so it can also be used from the destructor.
void CloseSession(const QString& session)
{
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        kPortalService, session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
}

} // namespace

void RegisterPortalShortcuts()
{
    qDBusRegisterMetaType<QPair<QString, QVariantMap>>();
    qDBusRegisterMetaType<PortalShortcuts>();
}

PortalGlobalShortcut::PortalGlobalShortcut(std::chrono::milliseconds patience, const QString& appId)
    : patience_(patience)
    , answer_([this] { Release(); })
{
    RegisterPortalShortcuts();
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kInterface, QStringLiteral("Activated"), this,
        SLOT(OnActivated(QDBusObjectPath, QString)));
    if (appId.isEmpty()) {
        LearnWhetherOffered();
        return;
    }
    // Set before the call, so that a Bind made meanwhile keeps its trigger and timer but opens no
    // session yet.
    registering_ = true;
    // Whatever the portal says, it is asked on: without the name, it treats us as before.
    RegisterWithPortal(appId, this, [this](const QString&) { OnRegistered(); });
}

void PortalGlobalShortcut::OnRegistered()
{
    registering_ = false;
    LearnWhetherOffered();
    // False when no Bind was made, or when it was refused or timed out in the meantime; a session
    // would then have nobody to serve.
    if (answer_.Waiting())
        OpenSession();
}

PortalGlobalShortcut::~PortalGlobalShortcut()
{
    QDBusConnection::sessionBus().disconnect(kPortalService, kPortalPath, kInterface, QStringLiteral("Activated"), this,
        SLOT(OnActivated(QDBusObjectPath, QString)));
    // A Bind may be under way while an older session still holds the shortcut, so both can be
    // open.
    for (const QString& session : { candidate_, session_ }) {
        if (!session.isEmpty())
            CloseSession(session);
    }
}

void PortalGlobalShortcut::LearnWhetherOffered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Deferred to the event loop because the constructor may call this, before its caller has
        // had a chance to set onOfferLearned.
        QTimer::singleShot(0, this, [this] {
            if (onOfferLearned)
                onOfferLearned();
        });
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, kOfferQueryMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // Any reply without an error proves that the interface exists; the version number itself
        // is not used.
        offered_ = !reply.isError();
        if (onOfferLearned)
            onOfferLearned();
    });
}

void PortalGlobalShortcut::Bind(QKeyCombination combination, Bound done)
{
    // Only the latest choice is pursued.
    answer_.Give("a later choice took its place");
    // Started before the checks below, so that their refusals reach `done` through answer_ like
    // any other. The patience counts from here and includes time spent waiting for the
    // registration.
    answer_.Start(std::move(done), patience_, "the desktop did not answer");
    trigger_ = XdgShortcutTrigger(combination);
    if (trigger_.isEmpty()) {
        answer_.Give("a shortcut cannot be made of that key");
        return;
    }
    if (!QDBusConnection::sessionBus().isConnected()) {
        answer_.Give("there is no session bus to reach the desktop on");
        return;
    }
    if (!registering_)
        OpenSession();
}

// First of the two steps. A call that fails outright ends the Bind here; a Response, whatever its
// code, goes on to OnSessionCreated().
void PortalGlobalShortcut::OpenSession()
{
    request_ = new PortalRequest(
        kInterface, QStringLiteral("CreateSession"), {},
        { { QStringLiteral("session_handle_token"), NextPortalToken() } },
        [this](uint code, const QVariantMap& results) { OnSessionCreated(code, results); },
        [this](const QString& error) {
            answer_.Give("the desktop offers no global shortcuts (" + error.toStdString() + ")");
        },
        this);
}

void PortalGlobalShortcut::OnSessionCreated(uint code, const QVariantMap& results)
{
    // Stored before the code is looked at: if the answer is a refusal that still names a session,
    // Release() finds it here and closes it.
    candidate_ = SessionHandle(results);
    if (code == 1) {
        answer_.Give("you cancelled it");
        return;
    }
    if (code != 0 || candidate_.isEmpty()) {
        answer_.Give("the desktop refused it");
        return;
    }
    const PortalShortcuts shortcuts { { kShortcutId,
        { { QStringLiteral("description"), kDescription }, { QStringLiteral("preferred_trigger"), trigger_ } } } };
    request_ = new PortalRequest(
        kInterface, QStringLiteral("BindShortcuts"),
        { QVariant::fromValue(QDBusObjectPath(candidate_)), QVariant::fromValue(shortcuts), QString() }, {},
        [this](uint code, const QVariantMap& results) { OnShortcutsBound(code, results); },
        [this](const QString& error) { answer_.Give("the desktop refused it (" + error.toStdString() + ")"); }, this);
}

void PortalGlobalShortcut::OnShortcutsBound(uint code, const QVariantMap& results)
{
    // The answer's list decides, not its code: xdg-desktop-portal-gnome 48.0 answers a bind that
    // succeeded with a code it never set (2, measured), and lists the shortcut only once the
    // shell holds its keys. Nobody lists a shortcut they did not bind.
    if (!ListsShortcut(results, kShortcutId)) {
        answer_.Give(code == 1 ? "you cancelled it" : "the desktop refused it");
        return;
    }
    // Reached with the new session holding the shortcut, so closing the old one leaves no time
    // without a working key.
    if (!session_.isEmpty())
        CloseSession(session_);
    session_ = candidate_;
    // Must come before Give(), which runs Release(): a candidate still set would be closed, and
    // the shortcut just bound lost with it.
    candidate_.clear();
    answer_.Give({});
}

// Whatever the Bind under way holds goes before its answer: the request, and the new session
// unless it now holds the shortcut.
void PortalGlobalShortcut::Release()
{
    if (request_)
        request_->Dismiss();
    if (!candidate_.isEmpty())
        CloseSession(candidate_);
    candidate_.clear();
}

void PortalGlobalShortcut::OnActivated(const QDBusObjectPath& session, const QString& shortcut)
{
    // A candidate session does not count until it has become session_. The emptiness test keeps an
    // empty path from matching while nothing is bound.
    if (session.path() == session_ && !session_.isEmpty() && shortcut == kShortcutId && onActivated)
        onActivated();
}

} // namespace lupix::wayland
