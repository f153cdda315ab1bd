#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace e2e {

// Watches an X display (the Xvfb a nested compositor draws into) as fast as shared-memory grabs
// go, thousands a second, for a whitened screen: a grab in which nearly every pixel of a band
// across the middle of the screen is near white, as when a screenshot's flash lies over it. It
// runs on a thread and a connection of its own from construction to Stop().
class FlashWatch {
public:
    explicit FlashWatch(const std::string& display);
    ~FlashWatch();
    FlashWatch(const FlashWatch&) = delete;
    FlashWatch& operator=(const FlashWatch&) = delete;

    // Stops watching. Then: how many grabs were taken, how many were whitened, and why none
    // could be taken (empty when it watched).
    void Stop();
    long Grabs() const { return grabs_; }
    long WhiteGrabs() const { return whiteGrabs_; }
    const std::string& Failure() const { return failure_; }

private:
    void Watch(const std::string& display);

    std::atomic<bool> stop_ { false };
    std::atomic<long> grabs_ { 0 };
    std::atomic<long> whiteGrabs_ { 0 };
    std::string failure_;
    std::thread thread_;
};

} // namespace e2e
