/*
 * Chooses the X11 desktop from the environment, starts it on first use and shares it among the
 * tests, then hands control to GoogleTest.
 */
#include "X11Test.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

namespace e2e {

Desktop X11DesktopOfThisRun()
{
    // Only the exact value "1" asks for a compositor; unset, empty or "true" does not.
    const char* compositor = std::getenv("LUPIX_E2E_COMPOSITOR");
    return compositor != nullptr && std::string(compositor) == "1" ? Desktop::X11Composited : Desktop::X11;
}

std::vector<Desktop> DesktopsOfThisRun() { return { X11DesktopOfThisRun() }; }

TestDesktop& StartSharedDesktop(Desktop)
{
    std::unique_ptr<TestDesktop>& shared = SharedDesktopSlot();
    if (shared)
        return *shared;
    XSession::Options options;
    options.compositor = X11DesktopOfThisRun() == Desktop::X11Composited;
    const auto start = std::chrono::steady_clock::now();
    auto session = std::make_unique<XSession>(options);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "Desktop " << session->DisplayName() << " up in " << took.count() << " ms"
              << (options.compositor ? ", with xcompmgr" : ", without a compositor") << "\n";
    // Stored only once construction has succeeded, so after an exception the next call tries
    // again.
    shared = std::move(session);
    return *shared;
}

// The unchecked cast relies on the shared slot holding an XSession, as StartSharedDesktop puts
// there.
XSession& Session() { return static_cast<XSession&>(StartSharedDesktop(X11DesktopOfThisRun())); }

} // namespace e2e

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
