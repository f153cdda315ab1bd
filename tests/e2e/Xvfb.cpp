#include "Xvfb.h"

#include "Wait.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace e2e {

namespace {

bool DisplayNumberLooksFree(int number)
{
    const std::string n = std::to_string(number);
    return !std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock");
}

// Reads the display number the server writes once it accepts connections; nothing when it
// closes the pipe first, as a server does that finds the number taken after all.
std::optional<std::string> ReadReadyLine(int fd, std::chrono::milliseconds timeout)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.find('\n') == std::string::npos) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd entry { fd, POLLIN, 0 };
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

} // namespace

XvfbServer StartXvfb(int width, int height, const std::string& logPath)
{
    // Each run starts its search elsewhere, so that runs side by side rarely meet; when they
    // do, the server that loses the race for the lock closes the pipe and the next number is
    // tried. The search stays above 100, away from the low numbers that the nested sessions'
    // Xwayland servers take: left to pick its own number, an Xvfb starts from 0 and may meet an
    // Xwayland on one (each makes its socket and its lock in the other order).
    const int first = 100 + static_cast<int>(getpid() % 800);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int number = first + attempt;
        if (!DisplayNumberLooksFree(number))
            continue;
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
        ProcessSetup setup;
        setup.arguments = { "Xvfb", ":" + std::to_string(number), "-screen", "0",
            std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset",
            "-displayfd", std::to_string(ready[1]) };
        setup.environment = EnvironmentWith({});
        setup.outputPath = logPath;
        setup.inheritedFd = ready[1];
        ChildProcess server(setup);
        close(ready[1]);
        const std::optional<std::string> line = ReadReadyLine(ready[0], kPatience);
        close(ready[0]);
        if (!line || *line != std::to_string(number))
            continue; // `server` is killed and reaped here
        return { std::move(server), ":" + std::to_string(number) };
    }
    throw std::runtime_error("no Xvfb server came up on a free display number");
}

} // namespace e2e
