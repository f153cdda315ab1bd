#pragma once

#include <span>
#include <string>

namespace lupix::app {

// What the command line asks of Lupix. It takes no option but --help and --version; any other
// argument is refused before a window opens.
struct CommandLineRequest {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    // The first argument refused.
    std::string refused;
};

// Reads the arguments after the program's name. The first one decides: a second argument after
// --help or --version is refused like any unknown one.
CommandLineRequest ReadCommandLine(std::span<const std::string> arguments);

// The usage that --help prints.
std::string UsageText();

// The one line that refuses an argument.
std::string RefusalText(const std::string& argument);

} // namespace lupix::app
