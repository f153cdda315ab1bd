/*
 * Runs the end-to-end tests on one shared X desktop. main registers an environment whose SetUp
 * starts the desktop before the first test and whose TearDown stops it after the last. Fixtures
 * reach it through Session(), which works only between those two.
 */
#include "LupixTest.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace e2e {

namespace {

std::unique_ptr<XSession> sharedSession;

// Starts the desktop once for the whole run: a server start costs more than a test.
class SessionEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Only the exact value "1" turns the compositor on; unset, empty or "yes" leaves it off.
        const char* compositor = std::getenv("LUPIX_E2E_COMPOSITOR");
        XSession::Options options;
        options.compositor = compositor != nullptr && std::string(compositor) == "1";
        const auto start = std::chrono::steady_clock::now();
        try {
            sharedSession = std::make_unique<XSession>(options);
        } catch (const std::exception& e) {
            // FAIL also returns, so the code below does not dereference the empty pointer, and
            // GoogleTest then runs no tests.
            FAIL() << "the test desktop did not start: " << e.what();
        }
        const auto took
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::cout << "Desktop " << sharedSession->DisplayName() << " up in " << took.count() << " ms"
                  << (options.compositor ? ", with xcompmgr" : ", without a compositor") << "\n";
    }
    void TearDown() override { sharedSession.reset(); }
};

} // namespace

XSession& Session()
{
    if (!sharedSession)
        throw std::logic_error("the desktop is not running");
    return *sharedSession;
}

} // namespace e2e

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns and deletes the environment.
    testing::AddGlobalTestEnvironment(std::make_unique<e2e::SessionEnvironment>().release());
    return RUN_ALL_TESTS();
}
