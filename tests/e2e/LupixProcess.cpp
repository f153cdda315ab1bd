#include "LupixProcess.h"

#include "Wait.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

namespace fs = std::filesystem;

// Puts the program where the installation asks for; returns the path to start.
std::string Install(Installation installation, const TempDir& directory)
{
    const std::string built = BuiltProgramPath();
    if (built.empty() || !fs::exists(built))
        throw std::runtime_error(
            "the program is not built: target `lupix` is missing from this build (expected at \"" + built + "\")");
    if (installation == Installation::Built)
        return built;
    const fs::path home = fs::path(directory.Path()) / "installed";
    fs::create_directories(home);
    const fs::path program = home / fs::path(built).filename();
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
        fs::create_symlink(home / "Help" / "gone.htm", page);
        break;
    case Installation::HelpPageUnreadable:
        fs::create_directories(page.parent_path());
        std::ofstream(page) << "<html><body>Lupix</body></html>\n";
        fs::permissions(page, fs::perms::none);
        break;
    default:
        break;
    }
    return program.string();
}

ProcessSetup SetupFor(const XSession& session, const LupixOptions& options, const TempDir& directory)
{
    ProcessSetup setup;
    setup.arguments = { Install(options.installation, directory) };
    std::vector<std::string> changes = { "XDG_CONFIG_HOME=" + directory.File("config") };
    changes.insert(changes.end(), options.environment.begin(), options.environment.end());
    setup.environment = session.ClientEnvironment(changes);
    setup.outputPath = directory.File("output.txt");
    return setup;
}

} // namespace

std::string BuiltProgramPath() { return LUPIX_PROGRAM; }

LupixProcess::LupixProcess(const XSession& session, const LupixOptions& options)
    : directory_("lupix-e2e-run")
    , process_(SetupFor(session, options, directory_))
{
}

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

} // namespace e2e
