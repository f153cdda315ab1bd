#include "RestoreToken.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lupix::wayland {

namespace {

const char* const kTokenFile = "screencast-restore-token";
// A token is a short identifier; anything far longer is not one of the portal's.
constexpr std::size_t kLongestToken = 4096;

// Makes every missing folder of `path` up to its last slash, for this user alone.
bool MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool Printable(const std::string& token)
{
    for (const char c : token)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return true;
}

} // namespace

std::string RestoreToken::DefaultPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/Lupix/" + kTokenFile;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/Lupix/" + kTokenFile;
}

RestoreToken::RestoreToken(std::string path)
    : path_(std::move(path))
{
}

std::string RestoreToken::Read() const
{
    std::ifstream file(path_, std::ios::binary);
    if (!file)
        return {};
    std::string token;
    std::getline(file, token);
    // A damaged file costs the user one dialog, never a request the portal rejects.
    if (token.size() > kLongestToken || !Printable(token))
        return {};
    return token;
}

bool RestoreToken::Write(const std::string& token) const
{
    if (token.empty())
        return std::remove(path_.c_str()) == 0 || errno == ENOENT;
    if (token.size() > kLongestToken || !Printable(token) || !MakeFolders(path_))
        return false;
    const std::string partial = path_ + ".partial";
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const std::string line = token + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path_.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace lupix::wayland
