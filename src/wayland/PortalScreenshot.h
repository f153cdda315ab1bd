#pragma once

#include "PendingAnswer.h"
#include "capture/CaptureWay.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <chrono>

namespace lupix::wayland {

class PortalRequest;

// A picture of the whole screen from the desktop portal's Screenshot interface, without asking
// the user where the desktop allows it (GNOME asks once). A request given up for lateness is
// still heard: GNOME's portal answers once the user has allowed screenshots in its first-use
// dialog, long after the press, and the picture it saves for the request is deleted then.
class PortalScreenshot : public QObject, public capture::CaptureWay {
public:
    explicit PortalScreenshot(std::chrono::milliseconds patience);
    ~PortalScreenshot() override;

private:
    void Begin(capture::CaptureDone done) override;
    void Dismiss();
    // The answer was given: a request still unanswered was given up for lateness.
    void GiveUpWaiting();
    void OnResponse(uint code, const QVariantMap& results);

    std::chrono::milliseconds patience_;
    PendingAnswer<capture::CaptureAnswer> answer_;
    QPointer<PortalRequest> request_;
    std::chrono::system_clock::time_point requested_ {};
};

} // namespace lupix::wayland
