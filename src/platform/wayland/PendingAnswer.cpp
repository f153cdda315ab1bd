/*
 * Pairs a waiting callback with a single-shot timer: whichever of the service's Give and the
 * timeout comes first is passed on, and later ones find done_ empty.
 */
#include "PendingAnswer.h"

namespace wayland {

PendingAnswer::PendingAnswer(std::function<void()> release)
    : release_(std::move(release))
{
    timeout_.setSingleShot(true);
    QObject::connect(&timeout_, &QTimer::timeout, &timeout_, [this] { Give({ {}, lateFailure_ }); });
}

int PendingAnswer::Start(CaptureDone done, std::chrono::milliseconds patience, std::string lateFailure)
{
    done_ = std::move(done);
    lateFailure_ = std::move(lateFailure);
    timeout_.start(patience);
    return ++current_;
}

void PendingAnswer::Give(CaptureResult result)
{
    if (!done_)
        return;
    timeout_.stop();
    release_();
    // Emptied before the call, so that a Start made inside the callback is kept.
    CaptureDone done = std::move(done_);
    done_ = nullptr;
    done(std::move(result));
}

} // namespace wayland
