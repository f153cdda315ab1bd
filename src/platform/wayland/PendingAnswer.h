#pragma once

#include "Capture.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

namespace wayland {

// The answer to a service's current request, given exactly once: by the service, or by the
// timeout, whichever comes first. Requests are numbered, so that a late answer to an earlier
// one finds nobody waiting.
class PendingAnswer {
public:
    // `release` runs before every answer: whatever the request holds goes first.
    explicit PendingAnswer(std::function<void()> release);

    // A new request, whose answer goes to `done`; without one within `patience`, the answer is
    // `lateFailure`. Returns the request's number.
    int Start(CaptureDone done, std::chrono::milliseconds patience, std::string lateFailure);
    bool Waiting() const { return static_cast<bool>(done_); }
    bool Waiting(int request) const { return request == current_ && Waiting(); }
    // Gives the waiting request its answer; nothing when none waits.
    void Give(CaptureResult result);

private:
    std::function<void()> release_;
    QTimer timeout_;
    CaptureDone done_;
    std::string lateFailure_;
    int current_ = 0;
};

} // namespace wayland
