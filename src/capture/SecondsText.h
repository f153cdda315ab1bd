#pragma once

#include <chrono>
#include <string>

namespace lupix::capture {

// A patience in whole seconds as a failure names it: "1 second", "3 seconds".
inline std::string SecondsText(std::chrono::milliseconds patience)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(patience).count();
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

} // namespace lupix::capture
