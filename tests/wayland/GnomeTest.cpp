#include "GnomeTest.h"

#include <chrono>
#include <iostream>
#include <memory>

namespace e2e {

namespace {

// One session for all the tests of the process: a start costs more than a test.
std::unique_ptr<GnomeSession> sharedSession;

class SessionEnvironment : public testing::Environment {
public:
    void TearDown() override { sharedSession.reset(); }
};

// GoogleTest owns and deletes the environment.
[[maybe_unused]] testing::Environment* const kSessionEnvironment
    = testing::AddGlobalTestEnvironment(std::make_unique<SessionEnvironment>().release());

} // namespace

GnomeSession& SharedGnomeSession()
{
    if (sharedSession)
        return *sharedSession;
    const auto start = std::chrono::steady_clock::now();
    // Now and then (once in about thirty starts here) the shell stalls before its Xwayland
    // answers anybody: a start that fails is tried once more, and the failure is shown.
    try {
        sharedSession = std::make_unique<GnomeSession>(GnomeSession::Options {});
    } catch (const std::exception& e) {
        std::cout << "The GNOME session did not start; trying once more. " << e.what() << "\n";
        sharedSession = std::make_unique<GnomeSession>(GnomeSession::Options {});
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "GNOME session up in " << took.count() << " ms (Xwayland " << sharedSession->XwaylandDisplayName()
              << ")\n";
    return *sharedSession;
}

Desktop DesktopOfThisRun() { return Desktop::Gnome; }

TestDesktop& StartSharedDesktop() { return SharedGnomeSession(); }

void GnomeTest::SetUp()
{
    DesktopTest::SetUp();
    session = dynamic_cast<GnomeSession*>(desktop);
}

} // namespace e2e
