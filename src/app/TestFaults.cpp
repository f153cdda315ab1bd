/*
 * Counts frame showings down to one failure chosen through the environment.
 */
#include "TestFaults.h"

#include <cstdlib>
#include <string>

namespace lupix::app {

TestFaults::TestFaults()
{
#ifdef LUPIX_TEST_FAULTS
    if (const char* text = std::getenv("LUPIX_TEST_FAIL_PRESENT")) {
        char* end = nullptr;
        const long count = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && count > 0)
            presentsLeft_ = count;
    }
#endif
}

// From 2, calls give false, true, then false: zero is never decremented.
bool TestFaults::PresentFails() { return presentsLeft_ > 0 && --presentsLeft_ == 0; }

} // namespace lupix::app
