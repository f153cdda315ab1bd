#pragma once

// Failures the end-to-end tests can ask a test build of the program for, so that they can watch
// a drag that fails half-way end cleanly. Only lupix-with-faults, a program the build with the
// tests makes for them alone, is compiled with LUPIX_TEST_FAULTS and reads the switch; lupix
// itself never does.
//
// LUPIX_TEST_FAIL_PRESENT=N: the Nth showing of a lens frame on the screen fails.
namespace lupix::app {

class TestFaults {
public:
    // Reads the switch from the environment; a missing or malformed one asks for nothing.
    TestFaults();

    // Counts one showing of a frame; true for the one that must fail.
    bool PresentFails();

private:
    long presentsLeft_ = 0;
};

} // namespace lupix::app
