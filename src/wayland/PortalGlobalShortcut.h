#pragma once

#include "PendingAnswer.h"
#include "desktop/GlobalShortcut.h"

#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <string>

namespace lupix::wayland {

class PortalRequest;

// Shortcuts as the GlobalShortcuts portal sends and takes them, a(sa{sv}): each an id and its
// properties ("description", "preferred_trigger"; in answers "trigger_description").
using PortalShortcuts = QList<QPair<QString, QVariantMap>>;
// Lets QtDBus carry PortalShortcuts; PortalGlobalShortcut does it for itself.
void RegisterPortalShortcuts();

// The global shortcut of a Wayland session, through the desktop portal's GlobalShortcuts
// interface (KDE Plasma's and GNOME 48's portals offer it; wlroots' and GNOME 43's do not). The desktop may show
// its own dialog to confirm or change the key; the answer comes as the portal's Response. Plasma
// 5.27 under portal 1.16 answers every Bind with no shortcut bound (a refusal here) and opens
// System Settings' shortcuts page each time.
//
// Under xdg-desktop-portal 1.16 a session binds its shortcuts once, so every Bind opens a new
// session. The session that holds the shortcut so far is closed only once the new one is bound:
// after a refusal, the old shortcut still works. Activated is heard from the portal's own bus
// name alone, for our shortcut in the session that holds it.
class PortalGlobalShortcut : public QObject, public desktop::GlobalShortcut {
    Q_OBJECT
public:
    // `patience`: how long a Bind waits for the desktop, its dialog included. `appId`, the name
    // of the program's desktop entry, is given to the portal first, before any other call to it
    // (see RegisterWithPortal); then whether it offers global shortcuts is asked, without
    // waiting: see onOfferLearned. A Bind made before the portal has answered the first waits.
    PortalGlobalShortcut(std::chrono::milliseconds patience, const QString& appId);
    ~PortalGlobalShortcut() override;

    // False until the portal has answered, and then whether it has the GlobalShortcuts interface.
    bool Offered() const override { return offered_; }
    void Bind(QKeyCombination combination, Bound done) override;

    // Runs once, from the event loop, when Offered() has its answer.
    std::function<void()> onOfferLearned;

private slots:
    void OnActivated(const QDBusObjectPath& session, const QString& shortcut);

private:
    void OnRegistered();
    void LearnWhetherOffered();
    void OpenSession();
    void OnSessionCreated(uint code, const QVariantMap& results);
    void OnShortcutsBound(uint code, const QVariantMap& results);
    void Release();

    std::chrono::milliseconds patience_;
    PendingAnswer<std::string> answer_;
    QPointer<PortalRequest> request_;
    QString trigger_;
    // The session opened by the Bind under way, and the one that holds the bound shortcut.
    QString candidate_;
    QString session_;
    bool offered_ = false;
    bool registering_ = false;
};

} // namespace lupix::wayland
