#include "GnomeTest.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace e2e {

namespace {

// The kind of session the run shares: one 1280 x 720 monitor unless told.
GnomeSession::Options sharedOptions;

} // namespace

GnomeSession& SharedGnomeSession()
{
    std::unique_ptr<TestDesktop>& shared = SharedDesktopSlot();
    if (shared)
        return static_cast<GnomeSession&>(*shared);
    const auto start = std::chrono::steady_clock::now();
    // Now and then (once in about thirty starts here) the shell stalls before its Xwayland
    // answers anybody: a start that fails is tried once more, and the failure is shown.
    std::unique_ptr<GnomeSession> session;
    try {
        session = std::make_unique<GnomeSession>(sharedOptions);
    } catch (const std::exception& e) {
        std::cout << "The GNOME session did not start; trying once more. " << e.what() << "\n";
        session = std::make_unique<GnomeSession>(sharedOptions);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "GNOME session up in " << took.count() << " ms (Xwayland " << session->XwaylandDisplayName() << ")\n";
    GnomeSession& started = *session;
    shared = std::move(session);
    return started;
}

void UseSharedGnomeSessionOptions(GnomeSession::Options options) { sharedOptions = std::move(options); }

std::vector<Desktop> DesktopsOfThisRun() { return { Desktop::Gnome }; }

TestDesktop& StartSharedDesktop(Desktop) { return SharedGnomeSession(); }

void GnomeTest::SetUp()
{
    DesktopTest::SetUp();
    session = dynamic_cast<GnomeSession*>(desktop);
}

} // namespace e2e
