// lupix-session: runs a command in one of the tests' own Wayland sessions, for what is no test
// (a benchmark, a look by hand), and stops the session afterwards:
//
//     lupix-session gnome [--size WxH] [--monitors N] [--scales S,S...] [--sharing-sign] -- COMMAND [ARGUMENTS...]
//     lupix-session sway [--size WxH] [--monitors 1|2] -- COMMAND [ARGUMENTS...]
//
// The command runs as the session's clients do (as the session's user when run as root), with
// their environment, and LUPIX_SESSION_XVFB naming the Xvfb whose pointer and keys reach the
// compositor (xdotool there gives real input). Its output is ours. The exit status is the
// command's (128 + the signal that ended it); 125 when the session did not start or the
// command could not run.
//
// GNOME: --size is each monitor's (1280x720 unless told), --monitors their number, --scales
// theirs (as many scales as monitors); --sharing-sign puts the orange sign of a running screen
// share in the top bar, as a user's desktop shows it. The session and the screen share are had
// exactly as for a GNOME test: the command runs as the body of a test of the GNOME fixture,
// whose set-up answers the desktop's Share dialog once for a Lupix of its own (the restore token
// is then in the session user's state folder, where every later share finds it), and whose
// tear-down checks that the screen is bare again. What those checks find is printed; it does
// not change the status.
// sway: --size is the whole output's (1280x720 unless told); two monitors share it.
#include "GnomeTest.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kNotRun = 125;

const char* const kUsage
    = "usage: lupix-session gnome [--size WxH] [--monitors N] [--scales S,S...] [--sharing-sign] -- COMMAND "
      "[ARGUMENTS...]\n"
      "       lupix-session sway [--size WxH] [--monitors 1|2] -- COMMAND [ARGUMENTS...]\n";

struct Request {
    std::string desktop;
    int width = 1280;
    int height = 720;
    std::optional<int> monitors;
    std::vector<int> scales;
    bool sharingSign = false;
    std::vector<std::string> command;
};

int Whole(const std::string& text, const std::string& what)
{
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value <= 0)
        throw std::invalid_argument(what + " must be a whole number above 0, not \"" + text + "\"");
    return value;
}

Request Parse(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || (arguments[0] != "gnome" && arguments[0] != "sway"))
        throw std::invalid_argument("the first argument names the session: gnome or sway");
    Request request;
    request.desktop = arguments[0];
    std::size_t at = 1;
    const auto value = [&](const std::string& option) {
        if (at + 1 >= arguments.size())
            throw std::invalid_argument(option + " needs a value");
        return arguments[++at];
    };
    for (; at < arguments.size() && arguments[at] != "--"; ++at) {
        const std::string& option = arguments[at];
        if (option == "--size") {
            const std::string size = value(option);
            const std::size_t x = size.find('x');
            if (x == std::string::npos)
                throw std::invalid_argument("--size takes WIDTHxHEIGHT, not \"" + size + "\"");
            request.width = Whole(size.substr(0, x), "the width");
            request.height = Whole(size.substr(x + 1), "the height");
        } else if (option == "--monitors") {
            request.monitors = Whole(value(option), "the number of monitors");
        } else if (option == "--scales" && request.desktop == "gnome") {
            std::string list = value(option) + ",";
            for (std::size_t comma; (comma = list.find(',')) != std::string::npos; list.erase(0, comma + 1))
                request.scales.push_back(Whole(list.substr(0, comma), "a scale"));
        } else if (option == "--sharing-sign" && request.desktop == "gnome") {
            request.sharingSign = true;
        } else {
            throw std::invalid_argument("unknown option \"" + option + "\" for a " + request.desktop + " session");
        }
    }
    if (at + 1 >= arguments.size())
        throw std::invalid_argument("the command follows --");
    request.command.assign(arguments.begin() + std::ptrdiff_t(at) + 1, arguments.end());
    // The scales alone say how many monitors there are.
    if (request.scales.empty())
        request.scales.assign(std::size_t(request.monitors.value_or(1)), 1);
    if (request.scales.size() != std::size_t(request.monitors.value_or(int(request.scales.size()))))
        throw std::invalid_argument("--scales gives " + std::to_string(request.scales.size()) + " scales for "
            + std::to_string(*request.monitors) + " monitors");
    if (request.desktop == "sway" && request.scales.size() > 2)
        throw std::invalid_argument("a sway session has one monitor or two");
    return request;
}

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void AskToStop(int) { stopAsked = 1; }

// Runs the command as the session's clients run, to its end: its exit status, 128 + the signal
// that ended it, or kNotRun. SIGINT and SIGTERM to us go on to it (and its process group), so
// that the session is still stopped afterwards.
int RunCommand(const NestedSession& session, const std::vector<std::string>& command)
{
    ProcessSetup setup;
    setup.arguments = command;
    setup.environment = session.ClientEnvironment({ "LUPIX_SESSION_XVFB=" + session.XvfbName() });
    // The command's output goes where ours does, through a file description of its own: both
    // append, so that neither writes over the other in a file.
    std::cout.flush();
    for (const int ours : { STDOUT_FILENO, STDERR_FILENO })
        fcntl(ours, F_SETFL, fcntl(ours, F_GETFL) | O_APPEND);
    setup.outputPath = "/dev/stdout";
    setup.account = session.ClientAccount();
    setup.ownProcessGroup = true;
    std::optional<ChildProcess> child;
    try {
        child.emplace(setup);
    } catch (const std::exception& e) {
        std::cerr << "lupix-session: " << e.what() << "\n";
        return kNotRun;
    }
    std::signal(SIGINT, AskToStop);
    std::signal(SIGTERM, AskToStop);
    bool passedOn = false;
    std::optional<int> status;
    while (!(status = child->WaitForExit(100ms)))
        if (stopAsked && !passedOn) {
            child->Signal(SIGTERM);
            passedOn = true;
        }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

int commandStatus = kNotRun;

class CommandInGnome : public GnomeTest {
public:
    explicit CommandInGnome(std::vector<std::string> command)
        : command_(std::move(command))
    {
    }
    void TestBody() override { commandStatus = RunCommand(*session, command_); }

private:
    std::vector<std::string> command_;
};

int RunInGnome(const Request& request, const char* program)
{
    GnomeSession::Options options;
    options.width = request.width;
    options.height = request.height;
    options.scales = request.scales;
    options.sharingSign = request.sharingSign;
    UseSharedGnomeSessionOptions(options);
    testing::RegisterTest("LupixSession", "Command", nullptr, nullptr, __FILE__, __LINE__,
        [command = request.command] { return new CommandInGnome(command); });
    // Only what goes wrong is printed of the test around the command.
    std::vector<std::string> flags = { program, "--gtest_brief=1" };
    std::vector<char*> argv;
    for (std::string& flag : flags)
        argv.push_back(flag.data());
    int argc = int(argv.size());
    argv.push_back(nullptr); // as main's argv ends
    testing::InitGoogleTest(&argc, argv.data());
    if (RUN_ALL_TESTS() != 0)
        std::cerr << "lupix-session: the GNOME session's checks failed (above)\n";
    return commandStatus;
}

int RunInSway(const Request& request)
{
    WaylandSession::Options options;
    options.width = request.width;
    options.height = request.height;
    options.monitors = int(request.scales.size());
    std::optional<WaylandSession> session;
    try {
        session.emplace(options);
    } catch (const std::exception& e) {
        std::cerr << "lupix-session: the sway session did not start: " << e.what() << "\n";
        return kNotRun;
    }
    return RunCommand(*session, request.command);
}

} // namespace
} // namespace e2e

int main(int argc, char** argv)
{
    e2e::Request request;
    try {
        request = e2e::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "lupix-session: " << e.what() << "\n" << e2e::kUsage;
        return 2;
    }
    return request.desktop == "gnome" ? e2e::RunInGnome(request, argv[0]) : e2e::RunInSway(request);
}
