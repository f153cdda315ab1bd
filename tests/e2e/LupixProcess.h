#pragma once

#include "ChildProcess.h"
#include "TempDir.h"
#include "TestDesktop.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How the program sits on disk when it starts.
enum class Installation {
    Built, // as built, its graphics module beside it
    Alone, // copied alone into an empty directory: no module to load
    ModuleWithoutEntryPoint, // copied beside a module that lacks the parallelogram transfer
    // Copied alone, with a help page that cannot be opened where the page belongs:
    HelpPageIsADirectory,
    HelpPageIsABrokenLink, // a symbolic link to nothing
    HelpPageUnreadable, // a file without read permission (readable all the same for root)
};

// Which of the built programs runs.
enum class Program {
    Lupix, // the program as it ships
    WithFaults, // lupix-with-faults: the same, and it fails where the environment asks (TestFaults.h)
};

struct LupixOptions {
    Installation installation = Installation::Built;
    std::vector<std::string> environment; // NAME=value additions for the program
    // The settings file that Remember Settings would have left from an earlier run; none when empty.
    std::string rememberedSettings {};
    Program program = Program::Lupix;
};

// One run of Lupix on a desktop, with its own configuration directory, its output in a file,
// and its process ended when the object goes. When the desktop's clients run as another
// account, the run's directory is that account's, and the program as built runs from a copy
// of its folder there: the build tree may lie where that account cannot reach.
class LupixProcess {
public:
    // Throws std::runtime_error when the program is missing or cannot start.
    LupixProcess(const TestDesktop& desktop, const LupixOptions& options);

    int Pid() const { return process_.Pid(); }
    bool Running() { return process_.Running(); }
    // "exited with status 1" and the like once it has ended; empty while it runs.
    std::string DescribeEnd();
    // Everything it printed, standard output and error together.
    std::string Output() const;
    // SIGTERM, then its wait status once it has ended; nothing if it did not end in time
    // (it is killed then).
    std::optional<int> Terminate();
    void KillHard();
    // Ends a run that was to go on until now: SIGTERM, after which it must exit with status
    // 0. Empty when all went so; otherwise what went wrong.
    std::string TerminateAsExpected();

private:
    TempDir directory_;
    ChildProcess process_;
};

// The program as built, or empty when this build has none.
std::string BuiltProgramPath(Program program = Program::Lupix);

} // namespace e2e
