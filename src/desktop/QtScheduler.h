#pragma once

#include "capture/Scheduler.h"

#include <QObject>

#include <map>
#include <memory>

class QTimer;

namespace lupix::desktop {

// Calls made later from Qt's event loop, each on a single-shot timer of its own.
class QtScheduler final : public capture::Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    Token After(std::chrono::milliseconds delay, std::function<void()> call) override;
    void Cancel(Token token) override;

private:
    QObject context_;
    std::map<Token, std::unique_ptr<QTimer>> timers_;
    Token last_ = 0;
};

} // namespace lupix::desktop
