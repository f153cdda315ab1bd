#pragma once

#include "ChildProcess.h"

#include <string>

namespace e2e {

// An Xvfb server of the tests' own and the display name it serves, ":N".
struct XvfbServer {
    ChildProcess process;
    std::string displayName;
};

// Starts Xvfb with one screen of width x height at 24 bits on a display number nobody else
// uses, its output going to `logPath`, and returns once it accepts connections. It keeps its
// resources when its last client leaves (-noreset). Throws std::runtime_error when no server
// comes up.
XvfbServer StartXvfb(int width, int height, const std::string& logPath);

} // namespace e2e
