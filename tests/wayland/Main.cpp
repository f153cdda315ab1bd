#include "WaylandTest.h"

#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace e2e {

namespace {

// One session at a time: a session start costs more than a test, so the tests of one kind
// share it, and ctest runs each kind in a process of its own.
std::unique_ptr<WaylandSession> sharedSession;

class SessionEnvironment : public testing::Environment {
public:
    void TearDown() override { sharedSession.reset(); }
};

// GoogleTest owns and deletes the environment; gtest_main runs the tests.
[[maybe_unused]] testing::Environment* const kSessionEnvironment
    = testing::AddGlobalTestEnvironment(std::make_unique<SessionEnvironment>().release());

} // namespace

WaylandSession& SharedSession(Portal portal, int monitors)
{
    WaylandSession::Options options;
    options.portal = portal;
    options.monitors = monitors;
    if (sharedSession && sharedSession->Kind() == options)
        return *sharedSession;
    sharedSession.reset();
    const auto start = std::chrono::steady_clock::now();
    sharedSession = std::make_unique<WaylandSession>(options);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "Wayland session with " << PortalName(portal) << (monitors == 2 ? " and two outputs" : "") << " up in "
              << took.count() << " ms (Xwayland " << sharedSession->XwaylandDisplayName() << ")\n";
    return *sharedSession;
}

Desktop DesktopOfThisRun() { return Desktop::Sway; }

TestDesktop& StartSharedDesktop() { return SharedSession(Portal::Answering); }

} // namespace e2e
