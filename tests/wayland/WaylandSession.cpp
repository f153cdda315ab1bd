#include "WaylandSession.h"

#include "Ppm.h"
#include "SessionSupport.h"
#include "Wait.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPortalProgram = "/usr/libexec/xdg-desktop-portal";
constexpr const char* kPortalBackendProgram = "/usr/libexec/xdg-desktop-portal-wlr";
// Where the wlr backend has grim write every screenshot it takes.
constexpr const char* kPortalPicture = "/tmp/out.png";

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
    : NestedSession(options.width, options.height, "lupix-wayland-session",
        { "Xvfb.log", "session.log", "pipewire.log", "portal-wlr.log", "portal.log" })
    , options_(options)
{
    StartOrStop([this] {
        Prepare();
        StartXvfb();
        StartSway();
        if (options_.portal != Portal::Missing)
            StartPortal();
    });
}

WaylandSession::~WaylandSession() { Shutdown(); }

void WaylandSession::Prepare()
{
    for (const char* program : { "Xvfb", "sway", "swaybg", "Xwayland", "grim", "dbus-run-session", "dbus-send",
             "dbus-update-activation-environment", "xhost", "xdotool" })
        if (!OnPath(program))
            throw std::runtime_error(std::string(program)
                + " is missing: the Wayland tests need the packages that `make wayland-deps` installs");
    const std::string path = Directory().Path();
    if (path.find_first_of(" \t\n\"'$#;\\") != std::string::npos)
        throw std::runtime_error("the session's directory " + path
            + " has a character that sway's configuration cannot hold; set TMPDIR to a plain path");
    if (options_.portal != Portal::Missing && fs::exists(kPortalPicture)) {
        struct stat status { };
        const uid_t user = SessionUser() ? SessionUser()->uid : geteuid();
        if (stat(kPortalPicture, &status) == 0 && status.st_uid != user)
            throw std::runtime_error(std::string("the portal's wlr backend writes every screenshot to ")
                + kPortalPicture + ", which belongs to another user (uid " + std::to_string(status.st_uid)
                + ") and cannot be replaced by the session's: remove it");
    }
    // An empty PATH for a backend that must not find grim.
    fs::create_directory(Directory().File("no-programs"));

    SetBackground(WriteBackgroundPicture("background.ppm"));
    std::string outputs;
    if (options_.monitors == 2) {
        // Each output shows its half of the picture at 1:1, so that the whole layout is the picture.
        const int half = options_.width / 2;
        for (const auto& [name, left] : { std::pair { "X11-1", 0 }, std::pair { "HEADLESS-1", half } }) {
            lupix::raster::Bitmap part(half, options_.height, lupix::raster::PixelFormat::Bgrx32);
            for (int y = 0; y < options_.height; ++y)
                for (int x = 0; x < half; ++x) {
                    const lupix::raster::ColorRef colour = Background().PixelColor(left + x, y);
                    std::uint8_t* pixel = part.ScanLine(y) + 4 * x;
                    pixel[0] = colour.blue;
                    pixel[1] = colour.green;
                    pixel[2] = colour.red;
                }
            const std::string file = Directory().File(std::string(name) + ".ppm");
            std::string error;
            if (!lupix::render::WritePpmFile(file, part, error))
                throw std::runtime_error("cannot write half of the background picture: " + error);
            fs::permissions(
                file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
            outputs += "output " + std::string(name) + " resolution " + std::to_string(half) + "x"
                + std::to_string(options_.height) + " position " + std::to_string(left) + ",0 bg " + file + " fill\n";
        }
    } else {
        outputs = "output * resolution " + std::to_string(options_.width) + "x" + std::to_string(options_.height)
            + " position 0,0 bg " + Directory().File("background.ppm") + " fill\n";
    }

    const std::string runtime = Directory().File("runtime");
    WriteTextFile(Directory().File("sway.conf"),
        "# The tests' session: the outputs covering the Xvfb screen with the test picture as their\n"
        "# background, Xwayland from the start, and sway's environment written out for the tests.\n"
        "xwayland force\n"
            + outputs + "exec env > " + runtime + "/sway.env.part && mv " + runtime + "/sway.env.part " + runtime
            + "/sway.env\n");
    WriteTextFile(
        Directory().File("bus.conf"), BusConfiguration("unix:dir=" + runtime, options_.portal != Portal::Missing));
}

std::vector<std::string> WaylandSession::SessionEnvironment() const
{
    std::vector<std::string> session;
    const std::pair<const char*, const std::string&> values[]
        = { { "WAYLAND_DISPLAY", waylandDisplay_ }, { "DISPLAY", XwaylandDisplayName() }, { "SWAYSOCK", swaySocket_ },
              { "DBUS_SESSION_BUS_ADDRESS", busAddress_ } };
    for (const auto& [variable, value] : values)
        if (!value.empty())
            session.push_back(std::string(variable) + "=" + value);
    return BaseEnvironment("sway", session);
}

void WaylandSession::StartSway()
{
    // The headless backend first: create_output makes its output with the first backend that can.
    std::vector<std::string> environment = EnvironmentWith(SessionEnvironment(),
        { "DISPLAY=" + XvfbName(), options_.monitors == 2 ? "WLR_BACKENDS=headless,x11" : "WLR_BACKENDS=x11",
            "WLR_HEADLESS_OUTPUTS=0", "WLR_RENDERER=pixman", "WLR_X11_OUTPUTS=1" });
    session_.emplace(SessionProcess({ "dbus-run-session", "--config-file=" + Directory().File("bus.conf"), "--", "sway",
                                        "--config", Directory().File("sway.conf") },
        std::move(environment), "session.log"));
    const std::string written = Directory().File("runtime") + "/sway.env";
    if (!WaitUntil([&] { return fs::exists(written) || !session_->Running(); }, kStartPatience) || !fs::exists(written))
        throw std::runtime_error(session_->Running()
                ? "sway did not run the configuration's exec line (no " + written + ")"
                : "dbus-run-session with sway " + DescribeWaitStatus(*session_->ExitStatus()));
    const std::string values = ReadTextFile(written);
    waylandDisplay_ = ValueIn(values, "WAYLAND_DISPLAY");
    const std::string xwayland = ValueIn(values, "DISPLAY");
    swaySocket_ = ValueIn(values, "SWAYSOCK");
    busAddress_ = ValueIn(values, "DBUS_SESSION_BUS_ADDRESS");
    if (waylandDisplay_.empty() || xwayland.empty() || xwayland == XvfbName() || swaySocket_.empty()
        || busAddress_.empty())
        throw std::runtime_error("sway's environment lacks its Wayland display, Xwayland's display, its socket or "
                                 "the session bus:\n"
            + values);
    if (options_.monitors == 2) {
        Swaymsg({ "create_output" });
        // sway's pointer starts in the middle of the layout, on the headless output, which draws it
        // into its pictures; the Xvfb's pointer moves it within the left output from then on.
        Swaymsg({ "seat", "seat0", "cursor", "set", std::to_string(options_.width / 4),
            std::to_string(options_.height / 2) });
    }
    ConnectToXwayland(xwayland);

    lupix::raster::Bitmap shown;
    const bool painted = WaitUntil(
        [&] {
            shown = CaptureWhole();
            return Compare(Background(), shown, Output()).count == 0;
        },
        kStartPatience, 50ms);
    if (!painted)
        throw std::runtime_error("the output never showed the background picture; the last picture grim took: "
            + SavePicture(shown, "session-background"));
    if (!RunInSession({ "dbus-update-activation-environment", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY",
                          "XDG_CURRENT_DESKTOP", "SWAYSOCK", "DISPLAY" },
            "activation.log"))
        throw std::runtime_error(
            "dbus-update-activation-environment failed:\n" + ReadTextFile(Directory().File("activation.log")));
}

bool WaylandSession::BusNameOwned(const std::string& name) const
{
    return RunInSession({ "dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name },
               "name.log")
        && ReadTextFile(Directory().File("name.log")).find("true") != std::string::npos;
}

void WaylandSession::StartPortal()
{
    for (const char* program : { "pipewire", kPortalProgram, kPortalBackendProgram })
        if (access(program, X_OK) != 0 && !OnPath(program))
            throw std::runtime_error(std::string(program)
                + " is missing: the Wayland tests need the packages that `make wayland-deps` installs");
    // The wlr backend needs pipewire's socket before it starts.
    pipewire_.emplace(SessionProcess({ "pipewire" }, SessionEnvironment(), "pipewire.log"));
    const std::string socket = Directory().File("runtime") + "/pipewire-0";
    if (!WaitUntil([&] { return fs::exists(socket) || !pipewire_->Running(); }, kStartPatience) || !fs::exists(socket))
        throw std::runtime_error("pipewire made no socket " + socket);

    std::vector<std::string> backendEnvironment = SessionEnvironment();
    if (options_.portal == Portal::Refusing)
        backendEnvironment = EnvironmentWith(backendEnvironment, { "PATH=" + Directory().File("no-programs") });
    portalBackend_.emplace(SessionProcess({ kPortalBackendProgram }, backendEnvironment, "portal-wlr.log"));
    if (!WaitUntil(
            [&] { return BusNameOwned("org.freedesktop.impl.portal.desktop.wlr") || !portalBackend_->Running(); },
            kStartPatience)
        || !portalBackend_->Running())
        throw std::runtime_error("xdg-desktop-portal-wlr did not take its name on the session bus");

    // Asked before it has taken its name, the bus would start a second portal.
    portal_.emplace(SessionProcess({ kPortalProgram }, SessionEnvironment(), "portal.log"));
    if (!WaitUntil(
            [&] { return BusNameOwned("org.freedesktop.portal.Desktop") || !portal_->Running(); }, kStartPatience)
        || !portal_->Running())
        throw std::runtime_error("xdg-desktop-portal did not take its name on the session bus");
    // The portal offers the Screenshot interface only once it has found an Access backend too.
    const std::vector<std::string> version = { "dbus-send", "--session", "--print-reply=literal",
        "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.portal.Screenshot", "string:version" };
    if (!WaitUntil(
            [&] { return RunInSession(version, "screenshot-version.log") || !portal_->Running(); }, kStartPatience)
        || !portal_->Running())
        throw std::runtime_error(
            "the portal offers no Screenshot interface:\n" + ReadTextFile(Directory().File("screenshot-version.log")));
}

lupix::raster::Bitmap WaylandSession::Capture(const lupix::raster::Rect& area) const
{
    if (area.IsEmpty() || Intersect(area, Output()) != area)
        throw std::runtime_error("a picture must lie on the output");
    const std::string picture = Directory().File("runtime") + "/grim.ppm";
    std::vector<std::string> arguments = { "grim", "-t", "ppm" };
    if (area != Output())
        arguments.insert(arguments.end(),
            { "-g",
                std::to_string(area.left) + "," + std::to_string(area.top) + " " + std::to_string(area.Width()) + "x"
                    + std::to_string(area.Height()) });
    arguments.push_back(picture);
    if (!RunInSession(arguments, "grim.log"))
        throw std::runtime_error("grim failed:\n" + ReadTextFile(Directory().File("grim.log")));
    lupix::raster::Bitmap image;
    std::string error;
    if (!lupix::render::ReadPpmFile(picture, image, error))
        throw std::runtime_error("grim's picture cannot be read: " + error);
    if (image.Width() != area.Width() || image.Height() != area.Height())
        throw std::runtime_error("grim's picture is " + std::to_string(image.Width()) + "x"
            + std::to_string(image.Height()) + ", not the " + std::to_string(area.Width()) + "x"
            + std::to_string(area.Height()) + " asked for");
    return image;
}

testing::AssertionResult WaylandSession::PlaceMainWindow(const WindowInfo& window)
{
    if (!WaitUntil([&] { return MainWindowFloats(); }))
        return testing::AssertionFailure() << "sway should float the main window";
    Swaymsg({ "[title=\"^Lupix$\"] move position " + std::to_string(kMainWindowPlace.x) + " "
        + std::to_string(kMainWindowPlace.y) });
    if (!WaitUntil([&] {
            const std::optional<WindowInfo> moved = DescribeWindow(Connection(), window.window);
            return moved
                && (moved->rectOnRoot.left != window.rectOnRoot.left || moved->rectOnRoot.top != window.rectOnRoot.top);
        }))
        return testing::AssertionFailure() << "the main window did not move to the place asked for";
    return testing::AssertionSuccess();
}

bool WaylandSession::MainWindowFloats() const
{
    try {
        // A command with criteria that match no window fails.
        Swaymsg({ "[title=\"^Lupix$\" floating] nop" });
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string WaylandSession::Swaymsg(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command = { "swaymsg" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    const bool done = RunInSession(command, "swaymsg.log");
    std::string output = ReadTextFile(Directory().File("swaymsg.log"));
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

void WaylandSession::Shutdown()
{
    CloseXwayland();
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
        const std::string number = XwaylandDisplayName().empty() ? std::string() : XwaylandDisplayName().substr(1);
        if (!clean && !number.empty()) {
            std::error_code ignored;
            fs::remove("/tmp/.X11-unix/X" + number, ignored);
            fs::remove("/tmp/.X" + number + "-lock", ignored);
        }
    }
    StopXvfb();
    // The wlr backend's picture, when the session's own user wrote it.
    struct stat status { };
    if (SessionUser() && options_.portal != Portal::Missing && stat(kPortalPicture, &status) == 0
        && status.st_uid == SessionUser()->uid) {
        std::error_code ignored;
        fs::remove(kPortalPicture, ignored);
    }
}

} // namespace e2e
