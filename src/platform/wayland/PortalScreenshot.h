#pragma once

#include "Capture.h"
#include "PendingAnswer.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>

namespace wayland {

// A picture of the whole screen from the desktop portal's Screenshot interface, without asking
// the user where the desktop allows it (GNOME asks once). The answer comes as the Response
// signal of a request object whose path the caller can know in advance, so the signal is
// watched before the call; only the portal's own bus name is listened to.
class PortalScreenshot : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    explicit PortalScreenshot(std::chrono::milliseconds patience);
    ~PortalScreenshot() override;

    void Request(CaptureDone done) override;

private slots:
    void OnResponse(uint code, const QVariantMap& results);

private:
    void Watch(const QString& path);
    void Unwatch();

    std::chrono::milliseconds patience_;
    PendingAnswer answer_;
    QString watched_;
    std::chrono::system_clock::time_point requested_ {};
};

} // namespace wayland
