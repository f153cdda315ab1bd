#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace lupix::wayland {

// Tells the desktop portal which application this connection is: `appId`, the name of the
// program's desktop entry without ".desktop". xdg-desktop-portal 1.19 and later cannot tell a
// program outside a sandbox by itself, and some of its interfaces (GlobalShortcuts among them)
// then refuse it. The portal takes the name only if it finds a desktop entry of that name, only
// once per connection, and only before any other call to it on that connection: its answer to
// that first call fixes who the caller is.
//
// `done` runs once from the event loop (belonging to `context`), with the portal's error, or an
// empty one when it took the name. A portal older than 1.19 has no registry; its error changes
// nothing, and neither does any other: the program goes on unnamed, as before.
void RegisterWithPortal(const QString& appId, QObject* context, std::function<void(const QString& error)> done);

} // namespace lupix::wayland
