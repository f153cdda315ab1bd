#pragma once

#include "Capture.h"
#include "PendingAnswer.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <chrono>

namespace wayland {

class PortalRequest;

// A picture of the whole screen from the desktop portal's Screenshot interface, without asking
// the user where the desktop allows it (GNOME asks once).
class PortalScreenshot : public QObject, public ScreenCapture {
public:
    explicit PortalScreenshot(std::chrono::milliseconds patience);
    ~PortalScreenshot() override;

    void Request(CaptureDone done) override;

private:
    void Dismiss();
    void OnResponse(uint code, const QVariantMap& results);

    std::chrono::milliseconds patience_;
    PendingAnswer<CaptureResult> answer_;
    QPointer<PortalRequest> request_;
    std::chrono::system_clock::time_point requested_ {};
};

} // namespace wayland
