#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

namespace lupix::wayland {

// The answer to a service's current request, given exactly once: by the service, or by the
// timeout, whichever comes first. Requests are numbered, so that a late answer to an earlier
// one finds nobody waiting.
template <typename Result> class PendingAnswer {
public:
    using Done = std::function<void(Result)>;

    // `release` runs before every answer: whatever the request holds goes first.
    explicit PendingAnswer(std::function<void()> release)
        : release_(std::move(release))
    {
        timeout_.setSingleShot(true);
        QObject::connect(&timeout_, &QTimer::timeout, &timeout_, [this] { Give(std::move(late_)); });
    }

    // A new request, whose answer goes to `done`; without one within `patience`, the answer is
    // `late`. Returns the request's number.
    int Start(Done done, std::chrono::milliseconds patience, Result late)
    {
        done_ = std::move(done);
        late_ = std::move(late);
        timeout_.start(patience);
        return ++current_;
    }
    bool Waiting() const { return static_cast<bool>(done_); }
    bool Waiting(int request) const { return request == current_ && Waiting(); }

    // Gives the waiting request its answer; nothing when none waits.
    void Give(Result result)
    {
        if (!done_)
            return;
        timeout_.stop();
        release_();
        Done done = std::move(done_);
        done_ = nullptr;
        done(std::move(result));
    }

private:
    std::function<void()> release_;
    QTimer timeout_;
    Done done_;
    Result late_ {};
    int current_ = 0;
};

} // namespace lupix::wayland
