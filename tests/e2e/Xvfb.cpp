#include "Xvfb.h"

#include "Wait.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace e2e {

namespace {

// Reads the display number the server writes once it accepts connections; nothing when it
// closes the pipe first, as a server does that cannot start.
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
    // The server takes the first display number it can hold itself and names it once it accepts
    // connections: nothing is probed here, so runs side by side can never pick the same number,
    // nor one that a server of another mount namespace holds through its abstract socket.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    ProcessSetup setup;
    setup.arguments = { "Xvfb", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp", "-noreset", "-displayfd", std::to_string(ready[1]) };
    setup.environment = EnvironmentWith({});
    setup.outputPath = logPath;
    setup.inheritedFd = ready[1];
    ChildProcess server(setup);
    close(ready[1]);
    const std::optional<std::string> line = ReadReadyLine(ready[0], kPatience);
    close(ready[0]);
    if (!line || line->empty() || line->find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("Xvfb named no display it serves (its output: " + logPath + ")");
    return { std::move(server), ":" + *line };
}

} // namespace e2e
