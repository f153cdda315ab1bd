#include "X11Test.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace e2e {

namespace {

// One desktop for the whole run: a server start costs more than a test.
std::unique_ptr<XSession> sharedSession;

class SessionEnvironment : public testing::Environment {
public:
    void TearDown() override { sharedSession.reset(); }
};

} // namespace

// One kind of X desktop a run: with xcompmgr when LUPIX_E2E_COMPOSITOR is 1.
Desktop DesktopOfThisRun()
{
    const char* compositor = std::getenv("LUPIX_E2E_COMPOSITOR");
    return compositor != nullptr && std::string(compositor) == "1" ? Desktop::X11Composited : Desktop::X11;
}

TestDesktop& StartSharedDesktop()
{
    if (sharedSession)
        return *sharedSession;
    XSession::Options options;
    options.compositor = DesktopOfThisRun() == Desktop::X11Composited;
    const auto start = std::chrono::steady_clock::now();
    sharedSession = std::make_unique<XSession>(options);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "Desktop " << sharedSession->DisplayName() << " up in " << took.count() << " ms"
              << (options.compositor ? ", with xcompmgr" : ", without a compositor") << "\n";
    return *sharedSession;
}

XSession& Session() { return static_cast<XSession&>(StartSharedDesktop()); }

} // namespace e2e

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns and deletes the environment.
    testing::AddGlobalTestEnvironment(std::make_unique<e2e::SessionEnvironment>().release());
    return RUN_ALL_TESTS();
}
