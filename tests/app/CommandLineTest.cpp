/*
 * Runs a table of argument lists through ReadCommandLine and checks the chosen action and the
 * argument named as refused.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lupix::app::CommandLineRequest;
using lupix::app::ReadCommandLine;
using Action = CommandLineRequest::Action;

TEST(CommandLine, TakesHelpAndVersionAloneAndRefusesAnythingElse)
{
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        const char* refused;
    };
    // Options match by exact case. After a known option, the second argument is the one refused;
    // after an unknown one, the first is. For an empty argument the refused text is empty too, so
    // only the action sets it apart from no arguments.
    const Case cases[] = {
        { {}, Action::Run, "" },
        { { "--help" }, Action::ShowHelp, "" },
        { { "--version" }, Action::ShowVersion, "" },
        { { "-h" }, Action::Refuse, "-h" },
        { { "--Help" }, Action::Refuse, "--Help" },
        { { "" }, Action::Refuse, "" },
        { { "-display", ":1" }, Action::Refuse, "-display" },
        { { "--help", "--version" }, Action::Refuse, "--version" },
        { { "--version", "extra" }, Action::Refuse, "extra" },
        { { "file.txt" }, Action::Refuse, "file.txt" },
    };
    for (const Case& c : cases) {
        // Brackets make an empty argument visible in the trace, as [].
        std::string name;
        for (const std::string& argument : c.arguments)
            name += "[" + argument + "]";
        SCOPED_TRACE(name);
        const CommandLineRequest request = ReadCommandLine(c.arguments);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.refused, c.refused);
    }
}
