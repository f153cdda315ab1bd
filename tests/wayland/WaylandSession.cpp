#include "WaylandSession.h"

#include "Ppm.h"
#include "Wait.h"
#include "Xvfb.h"
#include "support/Snapshot.h"

#include <cerrno>
#include <csignal>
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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace e2e {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kUserName = "lupix-wayland";
// A session's pieces start in well under a second each on an idle machine; a loaded one with
// other test suites beside it may take many times that.
constexpr std::chrono::milliseconds kStartPatience = 30s;
constexpr const char* kPortalProgram = "/usr/libexec/xdg-desktop-portal";
constexpr const char* kPortalBackendProgram = "/usr/libexec/xdg-desktop-portal-wlr";
// Where the wlr backend has grim write every screenshot it takes.
constexpr const char* kPortalPicture = "/tmp/out.png";

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    if (!file.flush())
        throw std::runtime_error("cannot write " + path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

std::optional<Account> AccountNamed(const char* name)
{
    const passwd* entry = getpwnam(name);
    if (entry == nullptr)
        return std::nullopt;
    return Account { name, entry->pw_uid, entry->pw_gid };
}

// The account the session runs as: the tests' own, unless that is root, which sway refuses;
// then the system user lupix-wayland, made now if it does not exist yet.
std::optional<Account> SessionAccount(const TempDir& directory)
{
    if (geteuid() != 0)
        return std::nullopt;
    // Runs of these tests side by side make the user one at a time, and none goes on while
    // another's useradd is still writing the user's files: they lock this program's file.
    const int self = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (self < 0 || flock(self, LOCK_EX) != 0)
        throw std::runtime_error(std::string("cannot lock the test program's file: ") + std::strerror(errno));
    struct Unlock {
        int fd;
        ~Unlock() { close(fd); }
    } unlock { self };
    if (std::optional<Account> account = AccountNamed(kUserName))
        return account;
    ProcessSetup setup;
    setup.arguments
        = { "useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", kUserName };
    setup.environment = EnvironmentWith({});
    setup.outputPath = directory.File("useradd.log");
    const std::optional<int> status = RunToEnd(setup, kStartPatience);
    if (std::optional<Account> account = AccountNamed(kUserName))
        return account;
    throw std::runtime_error(std::string("sway refuses to run as root, and the system user ") + kUserName
        + " for the session could not be made: useradd "
        + (status ? DescribeWaitStatus(*status) : "did not finish") + "\n" + ReadFile(setup.outputPath));
}

void GiveTo(const std::string& path, const std::optional<Account>& account)
{
    if (account && chown(path.c_str(), account->uid, account->gid) != 0)
        throw std::runtime_error("cannot give " + path + " to " + account->name + ": " + std::strerror(errno));
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && access((directory + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// NAME=value lines into the value of NAME; empty when absent.
std::string ValueIn(const std::string& lines, const std::string& name)
{
    std::istringstream stream(lines);
    std::string line;
    while (std::getline(stream, line))
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return {};
}

std::string Tail(const std::string& text, std::size_t most)
{
    return text.size() <= most ? text : "[...]\n" + text.substr(text.size() - most);
}

// The session bus: the usual session configuration, listening in the runtime directory, with
// or without the system's activatable services (the portal among them).
std::string BusConfiguration(const std::string& runtime, bool services)
{
    return std::string(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=)") + runtime + R"(</listen>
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

// The session whose Xwayland connection the tests use, for the handler below.
WaylandSession* connectedSession = nullptr;

// Xlib ends the process when a connection breaks; before that, this says why and stops the
// session's processes.
int OnConnectionLost(Display*)
{
    std::cerr << "The connection to the session's Xwayland broke: Xwayland or sway has ended.\n";
    if (connectedSession != nullptr)
        connectedSession->ConnectionLost();
    std::_Exit(1);
}

} // namespace

const char* PortalName(Portal portal)
{
    switch (portal) {
    case Portal::Answering:
        return "an answering Screenshot portal";
    case Portal::Missing:
        return "no Screenshot portal";
    case Portal::Refusing:
        return "a Screenshot portal that refuses";
    }
    return "?";
}

WaylandSession::WaylandSession(Options options)
    : options_(options)
    , directory_("lupix-wayland-session")
{
    try {
        account_ = SessionAccount(directory_);
        Prepare();
        XvfbServer xvfb = StartXvfb(options_.width, options_.height, directory_.File("Xvfb.log"));
        xvfbName_ = xvfb.displayName;
        xvfb_ = std::move(xvfb.process);
        StartSway();
        OpenXwayland();
        if (options_.portal != Portal::Missing)
            StartPortal();
    } catch (const std::exception& e) {
        // No destructor runs for a half-made session.
        const std::string log = Log();
        Shutdown();
        throw std::runtime_error(std::string(e.what()) + "\n" + log);
    }
}

WaylandSession::~WaylandSession() { Shutdown(); }

std::optional<Account> WaylandSession::ClientAccount() const { return account_; }

void WaylandSession::Prepare()
{
    for (const char* program : { "Xvfb", "sway", "swaybg", "Xwayland", "grim", "dbus-run-session", "dbus-send",
             "dbus-update-activation-environment", "xhost", "xdotool" })
        if (!OnPath(program))
            throw std::runtime_error(std::string(program)
                + " is missing: the Wayland tests need the packages that `make wayland-deps` installs");
    const std::string path = directory_.Path();
    if (path.find_first_of(" \t\n\"'$#;\\") != std::string::npos)
        throw std::runtime_error("the session's directory " + path
            + " has a character that sway's configuration cannot hold; set TMPDIR to a plain path");
    if (options_.portal != Portal::Missing && fs::exists(kPortalPicture)) {
        struct stat status {};
        const uid_t user = account_ ? account_->uid : geteuid();
        if (stat(kPortalPicture, &status) == 0 && status.st_uid != user)
            throw std::runtime_error(std::string("the portal's wlr backend writes every screenshot to ") + kPortalPicture
                + ", which belongs to another user (uid " + std::to_string(status.st_uid)
                + ") and cannot be replaced by the session's: remove it");
    }
    // The session's user reaches its files through this directory.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    for (const char* own : { "runtime", "home" }) {
        fs::create_directory(directory_.File(own));
        fs::permissions(directory_.File(own), fs::perms::owner_all);
        GiveTo(directory_.File(own), account_);
    }
    // An empty PATH for a backend that must not find grim.
    fs::create_directory(directory_.File("no-programs"));

    background_ = testing_support::TestSnapshot(options_.width, options_.height, gdi::PixelFormat::Bgrx32);
    std::string error;
    if (!lupix::render::WritePpmFile(directory_.File("background.ppm"), background_, error))
        throw std::runtime_error("cannot write the background picture: " + error);
    fs::permissions(directory_.File("background.ppm"), fs::perms::owner_read | fs::perms::owner_write
            | fs::perms::group_read | fs::perms::others_read);

    const std::string runtime = directory_.File("runtime");
    WriteFile(directory_.File("sway.conf"),
        "# The tests' session: one output the size of the Xvfb screen with the test picture as its\n"
        "# background, Xwayland from the start, and sway's environment written out for the tests.\n"
        "xwayland force\n"
        "output * resolution "
            + std::to_string(options_.width) + "x" + std::to_string(options_.height) + " position 0,0 bg "
            + directory_.File("background.ppm") + " fill\n" + "exec env > " + runtime + "/sway.env.part && mv "
            + runtime + "/sway.env.part " + runtime + "/sway.env\n");
    WriteFile(directory_.File("bus.conf"), BusConfiguration(runtime, options_.portal != Portal::Missing));
}

std::vector<std::string> WaylandSession::SessionEnvironment() const
{
    const char* path = std::getenv("PATH");
    const std::string name = account_ ? account_->name : std::string(getpwuid(geteuid())->pw_name);
    std::vector<std::string> environment = { std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=" + directory_.File("home"), "USER=" + name, "LOGNAME=" + name, "LANG=C.UTF-8",
        "XDG_RUNTIME_DIR=" + directory_.File("runtime"), "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=sway",
        // No accessibility bus for GTK and Qt programs of the session.
        "NO_AT_BRIDGE=1", "GTK_A11Y=none" };
    const std::pair<const char*, const std::string&> session[] = { { "WAYLAND_DISPLAY", waylandDisplay_ },
        { "DISPLAY", xwaylandName_ }, { "SWAYSOCK", swaySocket_ }, { "DBUS_SESSION_BUS_ADDRESS", busAddress_ } };
    for (const auto& [variable, value] : session)
        if (!value.empty())
            environment.push_back(std::string(variable) + "=" + value);
    for (const char* passed : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" })
        if (const char* value = std::getenv(passed))
            environment.push_back(std::string(passed) + "=" + value);
    return environment;
}

std::vector<std::string> WaylandSession::ClientEnvironment(const std::vector<std::string>& changes) const
{
    return EnvironmentWith(SessionEnvironment(), changes);
}

std::vector<std::string> WaylandSession::InputEnvironment() const
{
    return EnvironmentWith({ "DISPLAY=" + xvfbName_, "XAUTHORITY", "WAYLAND_DISPLAY" });
}

ProcessSetup WaylandSession::SessionProcess(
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

bool WaylandSession::RunInSession(const std::vector<std::string>& arguments, const std::string& log) const
{
    std::error_code ignored;
    fs::remove(directory_.File(log), ignored);
    const std::optional<int> status = RunToEnd(SessionProcess(arguments, SessionEnvironment(), log), kStartPatience);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

void WaylandSession::StartSway()
{
    std::vector<std::string> environment = EnvironmentWith(SessionEnvironment(),
        { "DISPLAY=" + xvfbName_, "WLR_BACKENDS=x11", "WLR_RENDERER=pixman", "WLR_X11_OUTPUTS=1" });
    session_.emplace(SessionProcess({ "dbus-run-session", "--config-file=" + directory_.File("bus.conf"), "--", "sway",
                                        "--config", directory_.File("sway.conf") },
        std::move(environment), "session.log"));
    const std::string written = directory_.File("runtime") + "/sway.env";
    if (!WaitUntil([&] { return fs::exists(written) || !session_->Running(); }, kStartPatience) || !fs::exists(written))
        throw std::runtime_error(session_->Running()
                ? "sway did not run the configuration's exec line (no " + written + ")"
                : "dbus-run-session with sway " + DescribeWaitStatus(*session_->ExitStatus()));
    const std::string values = ReadFile(written);
    waylandDisplay_ = ValueIn(values, "WAYLAND_DISPLAY");
    xwaylandName_ = ValueIn(values, "DISPLAY");
    swaySocket_ = ValueIn(values, "SWAYSOCK");
    busAddress_ = ValueIn(values, "DBUS_SESSION_BUS_ADDRESS");
    if (waylandDisplay_.empty() || xwaylandName_.empty() || xwaylandName_ == xvfbName_ || swaySocket_.empty()
        || busAddress_.empty())
        throw std::runtime_error("sway's environment lacks its Wayland display, Xwayland's display, its socket or "
                                 "the session bus:\n"
            + values);
}

void WaylandSession::OpenXwayland()
{
    // Xwayland lets in the session's user alone; the tests' root connection is let in by name.
    if (account_
        && !WaitUntil([&] { return RunInSession({ "xhost", "+SI:localuser:root" }, "xhost.log"); }, kStartPatience))
        throw std::runtime_error("xhost could not let root into Xwayland on " + xwaylandName_ + ":\n"
            + ReadFile(directory_.File("xhost.log")));
    if (!WaitUntil([&] { return (xwayland_ = OpenDisplay(xwaylandName_)) != nullptr; }, kStartPatience))
        throw std::runtime_error("Xwayland on " + xwaylandName_ + " accepts no connection");
    connectedSession = this;
    XSetIOErrorHandler(OnConnectionLost);
    gdi::Bitmap shown;
    const bool painted = WaitUntil(
        [&] {
            shown = CaptureWhole();
            return Compare(background_, shown, Output()).count == 0;
        },
        kStartPatience, 50ms);
    if (!painted)
        throw std::runtime_error("the output never showed the background picture; the last picture grim took: "
            + SavePicture(shown, "session-background"));
    if (!RunInSession({ "dbus-update-activation-environment", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY",
                          "XDG_CURRENT_DESKTOP", "SWAYSOCK", "DISPLAY" },
            "activation.log"))
        throw std::runtime_error(
            "dbus-update-activation-environment failed:\n" + ReadFile(directory_.File("activation.log")));
}

bool WaylandSession::BusNameOwned(const std::string& name) const
{
    return RunInSession({ "dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name },
               "name.log")
        && ReadFile(directory_.File("name.log")).find("true") != std::string::npos;
}

void WaylandSession::StartPortal()
{
    for (const char* program : { "pipewire", kPortalProgram, kPortalBackendProgram })
        if (access(program, X_OK) != 0 && !OnPath(program))
            throw std::runtime_error(std::string(program)
                + " is missing: the Wayland tests need the packages that `make wayland-deps` installs");
    // The wlr backend needs pipewire's socket before it starts.
    pipewire_.emplace(SessionProcess({ "pipewire" }, SessionEnvironment(), "pipewire.log"));
    const std::string socket = directory_.File("runtime") + "/pipewire-0";
    if (!WaitUntil([&] { return fs::exists(socket) || !pipewire_->Running(); }, kStartPatience) || !fs::exists(socket))
        throw std::runtime_error("pipewire made no socket " + socket);

    std::vector<std::string> backendEnvironment = SessionEnvironment();
    if (options_.portal == Portal::Refusing)
        backendEnvironment = EnvironmentWith(backendEnvironment, { "PATH=" + directory_.File("no-programs") });
    portalBackend_.emplace(SessionProcess({ kPortalBackendProgram }, backendEnvironment, "portal-wlr.log"));
    if (!WaitUntil([&] { return BusNameOwned("org.freedesktop.impl.portal.desktop.wlr") || !portalBackend_->Running(); },
            kStartPatience)
        || !portalBackend_->Running())
        throw std::runtime_error("xdg-desktop-portal-wlr did not take its name on the session bus");

    // Asked before it has taken its name, the bus would start a second portal.
    portal_.emplace(SessionProcess({ kPortalProgram }, SessionEnvironment(), "portal.log"));
    if (!WaitUntil([&] { return BusNameOwned("org.freedesktop.portal.Desktop") || !portal_->Running(); },
            kStartPatience)
        || !portal_->Running())
        throw std::runtime_error("xdg-desktop-portal did not take its name on the session bus");
    // The portal offers the Screenshot interface only once it has found an Access backend too.
    const std::vector<std::string> version = { "dbus-send", "--session", "--print-reply=literal",
        "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.portal.Screenshot", "string:version" };
    if (!WaitUntil([&] { return RunInSession(version, "screenshot-version.log") || !portal_->Running(); },
            kStartPatience)
        || !portal_->Running())
        throw std::runtime_error("the portal offers no Screenshot interface:\n"
            + ReadFile(directory_.File("screenshot-version.log")));
}

gdi::Bitmap WaylandSession::Capture(const gdi::Rect& area) const
{
    if (area.IsEmpty() || Intersect(area, Output()) != area)
        throw std::runtime_error("a picture must lie on the output");
    const std::string picture = directory_.File("runtime") + "/grim.ppm";
    std::vector<std::string> arguments = { "grim", "-t", "ppm" };
    if (area != Output())
        arguments.insert(arguments.end(),
            { "-g",
                std::to_string(area.left) + "," + std::to_string(area.top) + " " + std::to_string(area.Width()) + "x"
                    + std::to_string(area.Height()) });
    arguments.push_back(picture);
    if (!RunInSession(arguments, "grim.log"))
        throw std::runtime_error("grim failed:\n" + ReadFile(directory_.File("grim.log")));
    gdi::Bitmap image;
    std::string error;
    if (!lupix::render::ReadPpmFile(picture, image, error))
        throw std::runtime_error("grim's picture cannot be read: " + error);
    if (image.Width() != area.Width() || image.Height() != area.Height())
        throw std::runtime_error("grim's picture is " + std::to_string(image.Width()) + "x"
            + std::to_string(image.Height()) + ", not the " + std::to_string(area.Width()) + "x"
            + std::to_string(area.Height()) + " asked for");
    return image;
}

std::string WaylandSession::Swaymsg(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command = { "swaymsg" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    const bool done = RunInSession(command, "swaymsg.log");
    std::string output = ReadFile(directory_.File("swaymsg.log"));
    if (!done)
        throw std::runtime_error("swaymsg failed:\n" + output);
    return output;
}

void WaylandSession::SignalPortalBackend(int signal)
{
    if (!portalBackend_)
        throw std::logic_error("this session has no portal backend");
    portalBackend_->Signal(signal);
}

std::string WaylandSession::Log() const
{
    std::string log;
    for (const char* name : { "Xvfb.log", "session.log", "pipewire.log", "portal-wlr.log", "portal.log" }) {
        const std::string text = ReadFile(directory_.File(name));
        if (!text.empty())
            log += std::string("--- ") + name + " ---\n" + Tail(text, 4000);
    }
    return log;
}

void WaylandSession::ConnectionLost()
{
    std::cerr << Log();
    // Closing the broken connection would come back here.
    static_cast<void>(xwayland_.release());
    Shutdown();
    // No destructor runs after this.
    std::error_code ignored;
    fs::remove_all(directory_.Path(), ignored);
}

void WaylandSession::Shutdown()
{
    if (connectedSession == this)
        connectedSession = nullptr;
    xwayland_.reset();
    Stop(portal_);
    Stop(portalBackend_);
    Stop(pipewire_);
    if (session_) {
        // sway ends cleanly on `swaymsg exit` and removes Xwayland's socket and lock file;
        // dbus-run-session then ends the bus, and the group's stragglers (the services the bus
        // started) go with the group.
        bool clean = false;
        if (!swaySocket_.empty() && session_->Running()) {
            ProcessSetup exit = SessionProcess({ "swaymsg", "exit" }, SessionEnvironment(), "exit.log");
            clean = RunToEnd(exit, 5s).has_value() && session_->WaitForExit(5s).has_value();
        }
        Stop(session_);
        // Killed, sway leaves Xwayland's socket and lock file behind: they are this session's.
        const std::string number = xwaylandName_.empty() ? std::string() : xwaylandName_.substr(1);
        if (!clean && !number.empty()) {
            std::error_code ignored;
            fs::remove("/tmp/.X11-unix/X" + number, ignored);
            fs::remove("/tmp/.X" + number + "-lock", ignored);
        }
    }
    Stop(xvfb_);
    // The wlr backend's picture, when the session's own user wrote it.
    struct stat status {};
    if (account_ && options_.portal != Portal::Missing && stat(kPortalPicture, &status) == 0
        && status.st_uid == account_->uid) {
        std::error_code ignored;
        fs::remove(kPortalPicture, ignored);
    }
}

} // namespace e2e
