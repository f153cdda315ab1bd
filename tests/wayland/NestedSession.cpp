/*
 * Carries out what the nested sessions share: folder and user, Xvfb, environments, the Xwayland
 * connection and the teardown. A derived class runs its start steps through StartOrStop, with
 * StartXvfb before the compositor and ConnectToXwayland once Xwayland's name is known. Processes
 * started on the way write to files in the session's folder, which Log gathers when a start fails
 * or the connection breaks. Shutdown, supplied by the derived class, undoes it all on both of
 * those paths.
 */
#include "NestedSession.h"

#include "Ppm.h"
#include "ScreenChecks.h"
#include "SessionSupport.h"
#include "Wait.h"
#include "Xvfb.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr fs::perms kReadableByAll
    = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

} // namespace

NestedSession::NestedSession(int width, int height, const std::string& folderPrefix, std::vector<std::string> logs)
    : width_(width)
    , height_(height)
    , logs_(std::move(logs))
    , directory_(folderPrefix)
{
    account_ = SessionAccount(directory_);
    // The session's user reaches its files through this directory.
    fs::permissions(directory_.Path(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    // The XDG base directory specification wants the runtime directory owned by its user with mode
    // 0700, hence both the permissions and the change of owner.
    for (const char* own : { "runtime", "home" }) {
        fs::create_directory(directory_.File(own));
        fs::permissions(directory_.File(own), fs::perms::owner_all);
        GiveTo(directory_.File(own), account_);
    }
}

std::vector<std::string> NestedSession::ClientEnvironment(const std::vector<std::string>& changes) const
{
    return EnvironmentWith(SessionEnvironment(), changes);
}

// Input goes to the Xvfb around the compositor, not to Xwayland, so that it reaches the compositor
// as its own pointer and keys would.
std::vector<std::string> NestedSession::InputEnvironment() const
{
    return EnvironmentWith({ "DISPLAY=" + xvfbName_, "XAUTHORITY", "WAYLAND_DISPLAY" });
}

// Call this from a derived class's constructor or later, since Shutdown is pure virtual here.
// Shutdown must also cope with a session that is only partly started, because any step may be the
// one that throws.
void NestedSession::StartOrStop(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const std::exception& e) {
        // Read before Shutdown, so that the reason for the failure is not buried under what the
        // processes print while stopping.
        const std::string log = Log();
        Shutdown();
        throw std::runtime_error(std::string(e.what()) + "\n" + log);
    }
}

void NestedSession::StartXvfb()
{
    // The qualifier picks the free function; without it the name would find this method.
    XvfbServer xvfb = e2e::StartXvfb(width_, height_, directory_.File("Xvfb.log"));
    xvfbName_ = xvfb.displayName;
    xvfb_ = std::move(xvfb.process);
}

void NestedSession::ConnectToXwayland(const std::string& name)
{
    // Set before xhost runs, because RunInSession takes the session's environment, which names
    // this display.
    xwaylandName_ = name;
    // Without a separate account the tests run as the session's own user and need no xhost. Failed
    // runs are repeated, as Xwayland may not be listening yet.
    if (account_
        && !WaitUntil(
            [&] {
                return RunInSession({ "xhost", "+SI:localuser:root" }, "xhost.log");
            },
            kStartPatience))
        throw std::runtime_error(
            "xhost could not let root into Xwayland on " + name + ":\n" + ReadTextFile(directory_.File("xhost.log")));
    if (!WaitUntil([&] { return (xwayland_ = OpenDisplay(name)) != nullptr; }, kStartPatience))
        throw std::runtime_error("Xwayland on " + name + " accepts no connection");
    // Registered under `this`, the key by which CloseXwayland takes it back.
    OnConnectionLoss(this, [this] { ConnectionLost(); });
}

lupix::raster::Bitmap NestedSession::WriteBackgroundPicture(const std::string& name) const
{
    lupix::raster::Bitmap picture = testing_support::TestSnapshot(width_, height_, lupix::raster::PixelFormat::Bgrx32);
    std::string error;
    if (!lupix::render::WritePpmFile(directory_.File(name), picture, error))
        throw std::runtime_error("cannot write the background picture: " + error);
    // The tests may have written the file as root while the compositor reads it as another user.
    fs::permissions(directory_.File(name), kReadableByAll);
    return picture;
}

// Built from nothing rather than from the tests' own environment, so a variable of the surrounding
// desktop, such as its DISPLAY, gets in only if `more` brings it.
std::vector<std::string> NestedSession::BaseEnvironment(
    const std::string& desktop, const std::vector<std::string>& more) const
{
    const char* path = std::getenv("PATH");
    const std::string name = account_ ? account_->name : std::string(getpwuid(geteuid())->pw_name);
    std::vector<std::string> environment = { std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=" + directory_.File("home"), "USER=" + name, "LOGNAME=" + name, "LANG=C.UTF-8",
        "XDG_RUNTIME_DIR=" + directory_.File("runtime"), "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=" + desktop,
        // No accessibility bus for GTK and Qt programs of the session.
        "NO_AT_BRIDGE=1", "GTK_A11Y=none" };
    environment.insert(environment.end(), more.begin(), more.end());
    for (const char* passed : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" })
        if (const char* value = std::getenv(passed))
            environment.push_back(std::string(passed) + "=" + value);
    return environment;
}

ProcessSetup NestedSession::SessionProcess(
    std::vector<std::string> arguments, std::vector<std::string> environment, const std::string& log) const
{
    ProcessSetup setup;
    setup.arguments = std::move(arguments);
    setup.environment = std::move(environment);
    setup.outputPath = directory_.File(log);
    setup.account = account_;
    setup.ownProcessGroup = true;
    return setup;
}

bool NestedSession::RunInSession(const std::vector<std::string>& arguments, const std::string& log) const
{
    std::error_code ignored;
    // Removes what an earlier try left, so that the log quoted after repeated tries comes from the
    // last one; a file that isn't there is no error.
    fs::remove(directory_.File(log), ignored);
    const std::optional<int> status = RunToEnd(SessionProcess(arguments, SessionEnvironment(), log), kStartPatience);
    // No status at all, an end by a signal and a nonzero exit all count as failure.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// A generous margin rather than the exact frame: 100 exceeds both sizes below, so the result also
// takes in some of the window's surroundings.
lupix::raster::Rect NestedSession::FrameOf(const WindowInfo& window) const
{
    // sway's title bar takes 40 pixels at most; GNOME 48's shadow reaches a little beyond 64.
    return Grown(window.rectOnRoot, 100, Output());
}

// Keeps the order given to the constructor, skips empty logs and takes only the end of long ones,
// where the reason for a failure usually stands.
std::string NestedSession::Log() const
{
    std::string log;
    for (const std::string& name : logs_) {
        const std::string text = ReadTextFile(directory_.File(name));
        if (!text.empty())
            log += "--- " + name + " ---\n" + Tail(text, 5000);
    }
    return log;
}

// The order matters: the log is printed while its files still exist, and the connection is let go
// before Shutdown, whose CloseXwayland then finds nothing to close.
void NestedSession::ConnectionLost()
{
    std::cerr << Log();
    // Closing the broken connection would come back here.
    static_cast<void>(xwayland_.release());
    Shutdown();
    // No destructor runs after this.
    std::error_code ignored;
    fs::remove_all(directory_.Path(), ignored);
}

void NestedSession::CloseXwayland()
{
    // The handler goes first, so that closing the connection on purpose can't set off
    // ConnectionLost.
    ForgetConnectionLoss(this);
    xwayland_.reset();
}

void NestedSession::StopXvfb() { Stop(xvfb_); }

} // namespace e2e
