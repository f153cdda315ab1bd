#pragma once

#include <chrono>
#include <thread>

namespace e2e {

// How long a test waits for what it checks before it gives up: generous, because the
// program under the sanitizers on a loaded two-core machine can be slow, and a passing test
// never waits that long.
inline constexpr std::chrono::milliseconds kPatience { 10'000 };
inline constexpr std::chrono::milliseconds kPollInterval { 20 };

// Polls the predicate until it holds or the timeout has passed; returns whether it held.
// The predicate is always asked once more at the deadline.
template <typename Predicate>
bool WaitUntil(Predicate&& predicate, std::chrono::milliseconds timeout = kPatience,
    std::chrono::milliseconds interval = kPollInterval)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return predicate();
        std::this_thread::sleep_for(interval);
    }
}

// For things that must not happen: polls the predicate for the whole period and returns
// false as soon as it fails once. A slow program can make this pass wrongly but never fail
// wrongly, so it is used only where nothing observable says that the program is done.
template <typename Predicate>
bool StaysTrueFor(
    std::chrono::milliseconds period, Predicate&& predicate, std::chrono::milliseconds interval = kPollInterval)
{
    const auto end = std::chrono::steady_clock::now() + period;
    do {
        if (!predicate())
            return false;
        std::this_thread::sleep_for(interval);
    } while (std::chrono::steady_clock::now() < end);
    return predicate();
}

} // namespace e2e
