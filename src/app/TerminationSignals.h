#pragma once

#include <QSocketNotifier>

#include <memory>

namespace lupix::app {

// Turns SIGTERM, SIGINT and SIGHUP into a normal end of the event loop, so that a lens on the
// screen is taken off and the pointer shown before the program goes.
class TerminationSignals {
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    int pipe_[2] = { -1, -1 };
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lupix::app
