/*
 * Makes uniquely named directories for tests: a TempDir deletes its own when destroyed, while the
 * one for failure artefacts is left in place.
 */
#include "TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace e2e {

namespace {

std::string MakePrivateDirectory(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp needs a terminated, writable buffer, since it replaces the X characters in place.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("cannot make a directory like " + pattern + ": " + std::strerror(errno));
    return buffer.data();
}

} // namespace

TempDir::TempDir(const std::string& prefix)
    : path_(MakePrivateDirectory(prefix))
{
}

TempDir::TempDir(TempDir&& other) noexcept
    : path_(std::move(other.path_))
{
    // A moved-from string may keep its text; clearing it stops the destructor from deleting the
    // new owner's directory.
    other.path_.clear();
}

TempDir::~TempDir()
{
    if (path_.empty())
        return;
    // With an error code, remove_all reports a failed deletion without throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const std::string& ArtefactDirectory()
{
    static const std::string path = MakePrivateDirectory("lupix-e2e-failures");
    return path;
}

} // namespace e2e
