#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace lupix::capture {

// Calls made later from the event loop, as the capture needs them: one after a delay, which
// may be called off before it comes. The program's is Qt's timers; the tests' a clock of
// their own that moves only when told.
class Scheduler {
public:
    using Token = std::uint64_t;

    virtual ~Scheduler() = default;
    // `call` runs once, `delay` from now, unless cancelled; never from inside this call. Tokens
    // are never 0.
    virtual Token After(std::chrono::milliseconds delay, std::function<void()> call) = 0;
    // A token that has run or was cancelled already is ignored.
    virtual void Cancel(Token token) = 0;
};

} // namespace lupix::capture
