/*
 * Each delayed call is a timer held in a map under its token until it fires or Cancel erases it.
 */
#include "QtScheduler.h"

#include <QTimer>

namespace lupix::desktop {

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() = default;

capture::Scheduler::Token QtScheduler::After(std::chrono::milliseconds delay, std::function<void()> call)
{
    const Token token = ++last_;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, &context_, [this, token, call = std::move(call)] {
        // The timer goes before the call, which may ask for another.
        const auto found = timers_.find(token);
        if (found == timers_.end())
            return;
        // The timer is still emitting its timeout here, so the map gives it up and the event loop
        // deletes it later.
        found->second.release()->deleteLater();
        timers_.erase(found);
        call();
    });
    timer->start(delay);
    timers_.emplace(token, std::move(timer));
    return token;
}

// A token that has already fired erases nothing.
void QtScheduler::Cancel(Token token) { timers_.erase(token); }

} // namespace lupix::desktop
