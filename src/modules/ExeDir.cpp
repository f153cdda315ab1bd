#include "ExeDir.h"

#include <unistd.h>

#include <vector>

namespace lupix::modules {

namespace {

// The target of a symbolic link; readlink does not say how long it is, so the buffer grows
// until the whole target fits. Empty on failure.
std::string ReadLink(const char* path)
{
    std::vector<char> buffer(256);
    // A path longer than this is no program path.
    constexpr std::size_t kLongest = 1 << 20;
    while (buffer.size() <= kLongest) {
        const ssize_t length = readlink(path, buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

} // namespace

std::string GetExeDir()
{
    const std::string path = ReadLink("/proc/self/exe");
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string HelpPagePath(const std::string& exeDir)
{
    std::string path = exeDir;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + "Help/index.htm";
}

} // namespace lupix::modules
