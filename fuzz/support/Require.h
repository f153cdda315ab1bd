#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test is a finding like a crash: the process aborts, so
// libFuzzer keeps the input, and the message says which promise broke.
namespace fuzzing {

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

inline void Require(bool holds, const char* what)
{
    if (!holds)
        Fail(what);
}

} // namespace fuzzing
