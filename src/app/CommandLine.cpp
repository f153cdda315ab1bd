/*
 * Turns the arguments into one request and supplies the help and refusal texts; nothing here
 * prints or exits.
 */
#include "CommandLine.h"

namespace lupix::app {

CommandLineRequest ReadCommandLine(std::span<const std::string> arguments)
{
    using Action = CommandLineRequest::Action;
    if (arguments.empty())
        return {};
    const std::string& first = arguments[0];
    // Refusal is the starting value, so whatever matches neither option, an empty argument
    // included, ends up refused.
    Action action = Action::Refuse;
    if (first == "--help")
        action = Action::ShowHelp;
    else if (first == "--version")
        action = Action::ShowVersion;
    if (action == Action::Refuse)
        return { Action::Refuse, first };
    // With "--help --version" the refusal names --version; a third argument is not looked at.
    if (arguments.size() > 1)
        return { Action::Refuse, arguments[1] };
    return { action, {} };
}

std::string UsageText()
{
    return "Usage: lupix [--help | --version]\n"
           "A screen magnifier for presentations. Press the left button on its small window and\n"
           "drag: a lens follows the pointer. A right click on the window opens the menu.\n"
           "  --help     show this text\n"
           "  --version  show the version\n";
}

std::string RefusalText(const std::string& argument)
{
    return "lupix: unknown argument \"" + argument + "\"; lupix --help lists the arguments it takes.";
}

} // namespace lupix::app
