/*
 * Holds what a session needs around its compositor: an account to run under, text files, a bus
 * configuration and a way out when the X connection breaks. SessionAccount finds or makes the user
 * and GiveTo then hands files to it; under an ordinary user both do nothing. The connection's
 * owner and its stop function are shared by the whole process, as Xlib's I/O error handler is, so
 * one session at a time can be registered.
 */
#include "SessionSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace e2e {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUserName = "lupix-wayland";
// Where the programs that may make that user wait for each other: a fixed path, the same for
// every test program whatever its own TMPDIR.
constexpr const char* kUserLock = "/tmp/lupix-wayland-user.lock";

// The session whose Xwayland connection the tests use, and how to stop it.
const void* connectionOwner = nullptr;
std::function<void()> stopSession;

// Xlib would end the process itself if this returned. _Exit runs no static destructors or atexit
// handlers, so whatever must be cleaned up has to happen in stopSession.
int OnBrokenConnection(Display*)
{
    std::cerr << "The connection to the session's Xwayland broke: Xwayland or its compositor has ended.\n";
    if (stopSession)
        stopSession();
    std::_Exit(1);
}

std::optional<Account> AccountNamed(const char* name)
{
    // getpwnam's entry lies in static storage that a later call may overwrite, so its numbers are
    // copied out at once.
    const passwd* entry = getpwnam(name);
    if (entry == nullptr)
        return std::nullopt;
    return Account { name, entry->pw_uid, entry->pw_gid };
}

} // namespace

std::optional<Account> SessionAccount(const TempDir& directory)
{
    if (geteuid() != 0)
        return std::nullopt;
    // Test programs side by side (the sway, GNOME and end-to-end ones alike) make the user one
    // at a time, and none goes on while another's useradd is still writing the user's files:
    // they all lock one file, whichever program they are.
    const int lock = open(kUserLock, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        throw std::runtime_error(std::string("cannot lock ") + kUserLock + ": " + std::strerror(errno));
    struct Unlock {
        int fd;
        // Closing the descriptor gives up the flock, on return and on a throw alike.
        ~Unlock() { close(fd); }
    } unlock { lock };
    // Looked up only with the lock held, since another program may have made the user while this
    // one waited.
    if (std::optional<Account> account = AccountNamed(kUserName))
        return account;
    ProcessSetup setup;
    setup.arguments = { "useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
        "/usr/sbin/nologin", kUserName };
    setup.environment = EnvironmentWith({});
    setup.outputPath = directory.File("useradd.log");
    const std::optional<int> status = RunToEnd(setup, std::chrono::seconds(30));
    // Whether the user now exists decides, not useradd's exit status; the status and the log only
    // serve the message below.
    if (std::optional<Account> account = AccountNamed(kUserName))
        return account;
    throw std::runtime_error(std::string("the session's compositor does not run as root, and the system user ")
        + kUserName + " for the session could not be made: useradd "
        + (status ? DescribeWaitStatus(*status) : "did not finish") + "\n" + ReadTextFile(setup.outputPath));
}

void GiveTo(const std::string& path, const std::optional<Account>& account)
{
    if (account && chown(path.c_str(), account->uid, account->gid) != 0)
        throw std::runtime_error("cannot give " + path + " to " + account->name + ": " + std::strerror(errno));
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    // Flushing here brings out write errors, such as a full disk, that the destructor would
    // swallow. A file that could not be opened fails here too.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path);
    // Sets mode 0644 whatever the umask, so that a session under another account can read the
    // file.
    fs::permissions(
        path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    std::string directory;
    // Empty entries in PATH are skipped, not taken as the current directory.
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && access((directory + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string Tail(const std::string& text, std::size_t most)
{
    // With `most` 4, "abcdef" becomes the mark, a line break and "cdef": the mark comes on top of
    // the limit.
    return text.size() <= most ? text : "[...]\n" + text.substr(text.size() - most);
}

std::string BusConfiguration(const std::string& address, bool services)
{
    return std::string(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>)")
        + address + R"(</listen>
  <auth>EXTERNAL</auth>
)" + (services ? "  <standard_session_servicedirs/>\n" : "")
        + R"(  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

void OnConnectionLoss(const void* owner, std::function<void()> stop)
{
    connectionOwner = owner;
    stopSession = std::move(stop);
    XSetIOErrorHandler(OnBrokenConnection);
}

void ForgetConnectionLoss(const void* owner)
{
    // A session that ends after another has registered must not take away the newer one's stop
    // function.
    if (connectionOwner != owner)
        return;
    // The Xlib handler stays installed; a break after this still prints its message and exits, but
    // stops nothing.
    connectionOwner = nullptr;
    stopSession = nullptr;
}

} // namespace e2e
