/*
 * Prepares one run of the program in a temporary directory, starts it, and reports how it ended.
 * The constructor passes through SetupFor, which lays out the chosen installation, the
 * configuration directory and the environment, and hands the directory over when the desktop's
 * clients run as another account. The output goes to a file there, which Output reads back. The
 * methods that end the run build on each other: TerminateAsExpected calls Terminate and puts its
 * wait status into words.
 */
#include "LupixProcess.h"

#include "Wait.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

namespace fs = std::filesystem;

// Puts the program where the installation asks for; returns the path to start. `copyBuilt`
// runs the program as built from a copy of its whole folder.
std::string Install(Installation installation, Program kind, const TempDir& directory, bool copyBuilt)
{
    const std::string built = BuiltProgramPath(kind);
    if (built.empty() || !fs::exists(built))
        throw std::runtime_error("the program is not built: target `" + fs::path(built).filename().string()
            + "` is missing from this build (expected at \"" + built + "\")");
    // Running in place keeps the module from the build folder beside the program; the
    // installations below start from an empty folder and get only what is put there.
    if (installation == Installation::Built && !copyBuilt)
        return built;
    const fs::path home = fs::path(directory.Path()) / "installed";
    const fs::path program = home / fs::path(built).filename();
    if (installation == Installation::Built) {
        fs::copy(fs::path(built).parent_path(), home, fs::copy_options::recursive);
        return program.string();
    }
    fs::create_directories(home);
    fs::copy_file(built, program);
    if (installation == Installation::ModuleWithoutEntryPoint)
        fs::copy_file(LUPIX_TEST_MODULE_WITHOUT_ENTRY_POINT, home / "liblupix-gdi.so");
    const fs::path page = home / "Help" / "index.htm";
    switch (installation) {
    case Installation::HelpPageIsADirectory:
        fs::create_directories(page);
        break;
    case Installation::HelpPageIsABrokenLink:
        fs::create_directories(page.parent_path());
        // The link's target is not created, so the page has a directory entry but cannot be
        // opened.
        fs::create_symlink(home / "Help" / "gone.htm", page);
        break;
    case Installation::HelpPageUnreadable:
        fs::create_directories(page.parent_path());
        std::ofstream(page) << "<html><body>Lupix</body></html>\n";
        // The temporary stream above is closed at the end of its statement, so the text is written
        // before the permissions go.
        fs::permissions(page, fs::perms::none);
        break;
    default:
        break;
    }
    return program.string();
}

// Gives the directory and everything in it to the account.
void HandOver(const TempDir& directory, const Account& account)
{
    // lchown changes a symbolic link itself. chown would follow it and fail on the broken help
    // page link.
    auto give = [&](const fs::path& path) {
        if (lchown(path.c_str(), account.uid, account.gid) != 0)
            throw std::runtime_error(
                "cannot give " + path.string() + " to " + account.name + ": " + std::strerror(errno));
    };
    give(directory.Path());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory.Path()))
        give(entry.path());
}

ProcessSetup SetupFor(const TestDesktop& desktop, const LupixOptions& options, const TempDir& directory)
{
    ProcessSetup setup;
    setup.account = desktop.ClientAccount();
    setup.arguments = { Install(options.installation, options.program, directory, setup.account.has_value()) };
    std::vector<std::string> changes = { "XDG_CONFIG_HOME=" + directory.File("config") };
    if (!options.rememberedSettings.empty()) {
        fs::create_directories(directory.File("config/Lupix"));
        std::ofstream(directory.File("config/Lupix/Lupix.conf")) << options.rememberedSettings;
    }
    changes.insert(changes.end(), options.environment.begin(), options.environment.end());
    setup.environment = desktop.ClientEnvironment(changes);
    setup.outputPath = directory.File("output.txt");
    // This comes after the program, the help page and the settings file are written, since it
    // changes only what exists by now.
    if (setup.account)
        HandOver(directory, *setup.account);
    return setup;
}

} // namespace

std::string BuiltProgramPath(Program program)
{
    return program == Program::WithFaults ? LUPIX_PROGRAM_WITH_FAULTS : LUPIX_PROGRAM;
}

// directory_ is declared before process_, and this order matters: SetupFor needs the directory's
// path, and on destruction the process goes before the directory it uses.
LupixProcess::LupixProcess(const TestDesktop& desktop, const LupixOptions& options)
    : directory_("lupix-e2e-run")
    , process_(SetupFor(desktop, options, directory_))
{
}

// Reads the file anew at each call, so it can be used during the run; a file that cannot be opened
// gives an empty string.
std::string LupixProcess::Output() const
{
    std::ifstream file(directory_.File("output.txt"));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string LupixProcess::DescribeEnd()
{
    if (process_.Running() || !process_.ExitStatus())
        return {};
    return DescribeWaitStatus(*process_.ExitStatus());
}

// A run that has already ended gets no signal and gives the status it ended with. After a kill the
// result stays empty, which lets the caller tell it from an exit in time.
std::optional<int> LupixProcess::Terminate()
{
    if (!process_.Running())
        return process_.ExitStatus();
    process_.Signal(SIGTERM);
    std::optional<int> status = process_.WaitForExit(kPatience);
    if (!status)
        process_.Kill();
    return status;
}

void LupixProcess::KillHard() { process_.Kill(); }

std::string LupixProcess::TerminateAsExpected()
{
    // Problems add up: a run that ended early with status 1 gives both lines, one that ended early
    // with status 0 only the first.
    std::string problems;
    if (!Running())
        problems = "Lupix ended before the test stopped it: it " + DescribeEnd() + "\n";
    const std::optional<int> status = Terminate();
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        problems += "Lupix should exit with status 0 on SIGTERM, but it "
            + (status ? DescribeWaitStatus(*status) : std::string("was still running after 10 s")) + "\n";
    return problems;
}

} // namespace e2e
