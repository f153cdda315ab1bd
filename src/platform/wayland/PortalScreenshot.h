#pragma once

#include "Capture.h"
#include "PendingAnswer.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <map>

namespace wayland {

// A picture of the whole screen from the desktop portal's Screenshot interface, without asking
// the user where the desktop allows it (GNOME asks once). The answer comes as the Response
// signal of a request object whose path the caller can know in advance, so the signal is
// watched before the call; only the portal's own bus name is listened to. A request that was
// given up (its answer was late) is still listened to, so that the picture the portal saves
// for it when it does answer (GNOME asks the user first, and waits) is deleted.
class PortalScreenshot : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    explicit PortalScreenshot(std::chrono::milliseconds patience);
    ~PortalScreenshot() override;

    void Request(CaptureDone done) override;

private slots:
    void OnResponse(uint code, const QVariantMap& results);
    void OnLateResponse(uint code, const QVariantMap& results, const QDBusMessage& message);

private:
    void Watch(const QString& path);
    void Unwatch();
    // The watched request goes on without us: its answer, if one comes, only has its file deleted.
    void GiveUpWatched();

    std::chrono::milliseconds patience_;
    PendingAnswer answer_;
    QString watched_;
    // Whether the portal has answered the watched request, or will not since there is none.
    bool answered_ = false;
    std::chrono::system_clock::time_point requested_ {};
    // The requests given up, by path, and when each was made.
    std::map<QString, std::chrono::system_clock::time_point> givenUp_;
};

} // namespace wayland
