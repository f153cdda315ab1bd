#include "GnomeSession.h"

#include "Input.h"
#include "Screen.h"
#include "ScreenChecks.h"
#include "SessionSupport.h"
#include "Wait.h"
#include "desktop/QtBitmap.h"

#include <QImage>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPortalProgram = "/usr/libexec/xdg-desktop-portal";
constexpr const char* kPortalBackendProgram = "/usr/libexec/xdg-desktop-portal-gnome";
// The top bar of the tests' session mode: empty, black, this many rows at scale 1, on the
// primary monitor.
constexpr int kTopBarHeight = 32;
// What shows of the pointer when it rests on the output's bottom-right pixel: its tip, a few
// pixels up and left of it, at scale 1.
constexpr int kPointerCornerSize = 16;

// The session mode: the user session as it is, but it starts on the desktop instead of the
// overview, shows no notifications (a banner says at start that the screen cannot be locked
// here) and keeps its top bar empty (the clock would change the screen every minute), or
// holds there only the signs of a screen share or recording, which show only while one runs.
std::string SessionMode(bool sharingSign)
{
    return std::string(R"({
  "parentMode": "user",
  "hasOverview": false,
  "hasNotifications": false,
  "showWelcomeDialog": false,
  "panel": { "left": [], "center": [], "right": [)")
        + (sharingSign ? R"("screenRecording", "screenSharing")" : "") + R"(] }
}
)";
}

// "['a', 'b']", or "@as []" for none: a list of strings as GLib's key files hold it.
std::string StringList(const std::vector<std::string>& strings)
{
    if (strings.empty())
        return "@as []";
    std::string list;
    for (const std::string& text : strings)
        list += (list.empty() ? "['" : ", '") + text + "'";
    return list + "]";
}

// The settings, in GLib's key file backend (no dconf service needed): the background picture
// drawn 1:1 over the whole output (stretched over the one monitor, or spanned over several,
// since stretched would give each monitor the whole picture), no animations, so that the
// screen settles at once, and mutter's experimental features where they are told.
std::string Settings(const std::string& picture, std::size_t monitors,
    const std::optional<std::vector<std::string>>& experimentalFeatures)
{
    return "[org/gnome/desktop/background]\n"
           "picture-uri='file://"
        + picture + "'\npicture-uri-dark='file://" + picture + "'\npicture-options='"
        + (monitors > 1 ? "spanned" : "stretched")
        + "'\n"
          "\n[org/gnome/desktop/interface]\n"
          "enable-animations=false\n"
          "\n[org/gnome/desktop/session]\n"
          "idle-delay=uint32 0\n"
          "\n[org/gnome/desktop/screensaver]\n"
          "lock-enabled=false\n"
        // Debian 13 overrides mutter's own default with scale-monitor-framebuffer: then a monitor
        // at scale 2 takes half its pixels in each direction of the screen's layout, and the
        // nested shell draws it shrunk into its part of the window.
        + (experimentalFeatures
                ? "\n[org/gnome/mutter]\nexperimental-features=" + StringList(*experimentalFeatures) + "\n"
                : std::string());
}

// gjs: the shell's screenshot of the whole output into the file ARGV[0], without the pointer
// and without the flash. The shell answers only callers that own one of the names of GNOME's own
// tools; this takes the screenshot tool's.
constexpr const char* kScreenshotScript = R"(const { Gio, GLib } = imports.gi;
const loop = new GLib.MainLoop(null, false);
let failed = true;
Gio.bus_own_name(Gio.BusType.SESSION, 'org.gnome.Screenshot', Gio.BusNameOwnerFlags.NONE, null, () => {
    Gio.DBus.session.call('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
        'Screenshot', new GLib.Variant('(bbs)', [false, false, ARGV[0]]), null, Gio.DBusCallFlags.NONE, 10000, null,
        (bus, result) => {
            try {
                failed = !bus.call_finish(result).deep_unpack()[0];
            } catch (e) {
                printerr(e);
            }
            loop.quit();
        });
}, () => loop.quit());
loop.run();
imports.system.exit(failed ? 1 : 0);
)";

// The first match's first group of `pattern` in `text`; empty when none.
std::string Found(const std::string& text, const std::regex& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

// Whether the shell must be kept from asking logind: it would find the seats' folder, and
// with no logind on the system bus it would give up.
bool SeatsWithoutLogind() { return fs::exists("/run/systemd/seats"); }

// The options, once checked: the output is as wide as all monitors together.
const GnomeSession::Options& Checked(const GnomeSession::Options& options)
{
    if (options.width <= 0 || options.height <= 0 || options.scales.empty())
        throw std::invalid_argument("a GNOME session needs at least one monitor of some size");
    for (const int scale : options.scales)
        if (scale < 1 || scale > 4)
            throw std::invalid_argument("a monitor's scale is 1, 2, 3 or 4, not " + std::to_string(scale));
    return options;
}

// "1,2": the scales as mutter's dummy monitors take them.
std::string ScaleList(const std::vector<int>& scales)
{
    std::string list;
    for (const int scale : scales)
        list += (list.empty() ? "" : ",") + std::to_string(scale);
    return list;
}

} // namespace

GnomeSession::GnomeSession(Options options)
    : NestedSession(Checked(options).width * int(options.scales.size()), options.height, "lupix-gnome-session",
        { "Xvfb.log", "system-bus.log", "bus.log", "pipewire.log", "wireplumber.log", "shell.log" })
    , options_(std::move(options))
{
    StartOrStop([this] {
        Prepare();
        StartXvfb();
        if (!WaitUntil([&] { return (xvfbConnection_ = OpenDisplay(XvfbName())) != nullptr; }, kStartPatience))
            throw std::runtime_error("the Xvfb on " + XvfbName() + " accepts no connection");
        StartBuses();
        StartPipeWire();
        ConnectToXwayland(StartShell());
        ReadLayoutMode();
        AwaitDesktop();
        StartPortal();
    });
}

GnomeSession::~GnomeSession() { Shutdown(); }

lupix::raster::Rect GnomeSession::Monitor(std::size_t index) const
{
    const int left = options_.width * int(index);
    return { left, 0, left + options_.width, options_.height };
}

lupix::lens::DeviceScale GnomeSession::LensScale() const
{
    const auto told = [this](const char* feature) {
        return options_.experimentalFeatures
            && std::count(options_.experimentalFeatures->begin(), options_.experimentalFeatures->end(), feature) > 0;
    };
    const int largest = *std::max_element(options_.scales.begin(), options_.scales.end());
    // In the session's units, Xwayland's screen is either at the largest scale on every monitor
    // or at none, the compositor enlarging X windows; in pixels, each monitor is at its own. The
    // release's own layout (pixels on Debian 12, Xwayland at the largest scale on Debian 13)
    // gives the primary monitor's scale where that is the largest.
    if (told("scale-monitor-framebuffer"))
        return lupix::lens::DeviceScale::OfRatio(told("xwayland-native-scaling") ? largest : 1);
    return lupix::lens::DeviceScale::OfRatio(options_.scales.front());
}

lupix::raster::Rect GnomeSession::PointerCorner() const
{
    // The shell draws the pointer at the scale of the monitor it is on; beside another
    // monitor, it may draw the part that lies over there too.
    const lupix::raster::Point tip = RestingPointer();
    const int size = kPointerCornerSize * *std::max_element(options_.scales.begin(), options_.scales.end());
    return Intersect({ tip.x + 1 - size, tip.y + 1 - size, tip.x + 1 + size, tip.y + 1 }, Output());
}

void GnomeSession::Prepare()
{
    for (const char* program :
        { "Xvfb", "gnome-shell", "dbus-daemon", "dbus-send", "dbus-update-activation-environment", "xhost", "xdotool",
            "unshare", "setpriv", "pipewire", "wireplumber" })
        if (!OnPath(program))
            throw std::runtime_error(std::string(program)
                + " is missing: the GNOME tests need the packages that `make wayland-deps` installs");
    for (const char* program : { kPortalProgram, kPortalBackendProgram })
        if (access(program, X_OK) != 0)
            throw std::runtime_error(std::string(program)
                + " is missing: the GNOME tests need the packages that `make wayland-deps` installs");
    const std::string settings = Directory().File("home/.config/glib-2.0/settings");
    fs::create_directories(settings);
    fs::create_directories(Directory().File("data/gnome-shell/modes"));
    WriteTextFile(Directory().File("data/gnome-shell/modes/lupix-tests.json"), SessionMode(options_.sharingSign));
    for (const fs::path& folder : { fs::path(Directory().File("data")), fs::path(Directory().File("data/gnome-shell")),
             fs::path(Directory().File("data/gnome-shell/modes")) })
        fs::permissions(folder,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);

    lupix::raster::Bitmap background = WriteBackgroundPicture("background.ppm");
    const lupix::raster::Rect primary = Monitor(0);
    for (int y = 0; y < kTopBarHeight * options_.scales.front(); ++y)
        for (int x = primary.left; x < primary.right; ++x)
            std::memset(background.ScanLine(y) + std::size_t(x) * 4, 0, 3); // blue, green, red

    SetBackground(std::move(background));
    WriteTextFile(settings + "/keyfile",
        Settings(Directory().File("background.ppm"), options_.scales.size(), options_.experimentalFeatures));
    for (fs::path folder = settings; folder != fs::path(Directory().File("home")); folder = folder.parent_path())
        GiveTo(folder.string(), SessionUser());
    GiveTo(settings + "/keyfile", SessionUser());

    WriteTextFile(Directory().File("screenshot.js"), kScreenshotScript);
    WriteTextFile(Directory().File("bus.conf"), BusConfiguration("unix:path=" + Directory().File("runtime/bus"), true));
    WriteTextFile(Directory().File("system-bus.conf"),
        BusConfiguration("unix:path=" + Directory().File("runtime/system-bus"), false));
}

std::vector<std::string> GnomeSession::SessionEnvironment() const
{
    std::vector<std::string> session = { // The session mode lies in the session's own data folder.
        "XDG_DATA_DIRS=" + Directory().File("data") + ":/usr/local/share:/usr/share", "GSETTINGS_BACKEND=keyfile",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + Directory().File("runtime/bus"),
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + Directory().File("runtime/system-bus")
    };
    if (!waylandDisplay_.empty())
        session.push_back("WAYLAND_DISPLAY=" + waylandDisplay_);
    if (!XwaylandDisplayName().empty())
        session.insert(session.end(), { "DISPLAY=" + XwaylandDisplayName(), "XAUTHORITY=" + xwaylandKey_ });
    return BaseEnvironment("GNOME", session);
}

void GnomeSession::StartBuses()
{
    // The shell asks the system bus for logind, accounts and the like, and goes on without
    // them; a bus of the session's own, with no services, answers that none is there.
    systemBus_.emplace(SessionProcess(
        { "dbus-daemon", "--config-file=" + Directory().File("system-bus.conf"), "--nofork", "--nopidfile" },
        SessionEnvironment(), "system-bus.log"));
    // The services that the session bus starts (the portal among them) run in its process group.
    sessionBus_.emplace(
        SessionProcess({ "dbus-daemon", "--config-file=" + Directory().File("bus.conf"), "--nofork", "--nopidfile" },
            SessionEnvironment(), "bus.log"));
    for (auto [bus, socket] : { std::pair { &systemBus_, Directory().File("runtime/system-bus") },
             std::pair { &sessionBus_, Directory().File("runtime/bus") } })
        if (!WaitUntil([&] { return fs::exists(socket) || !(*bus)->Running(); }, kStartPatience) || !fs::exists(socket))
            throw std::runtime_error("dbus-daemon made no socket " + socket);
}

void GnomeSession::StartPipeWire()
{
    // A screen cast is a PipeWire stream from the shell to its reader, which the session
    // manager links; a desktop starts both as services of the user's.
    pipeWire_.emplace(SessionProcess({ "pipewire" }, SessionEnvironment(), "pipewire.log"));
    const std::string socket = Directory().File("runtime/pipewire-0");
    if (!WaitUntil([&] { return fs::exists(socket) || !pipeWire_->Running(); }, kStartPatience) || !fs::exists(socket))
        throw std::runtime_error("pipewire made no socket " + socket);
    sessionManager_.emplace(SessionProcess({ "wireplumber" }, SessionEnvironment(), "wireplumber.log"));
}

std::vector<std::string> GnomeSession::ShellCommand() const
{
    const std::vector<std::string> shell = { "gnome-shell", "--nested", "--wayland", "--mode=lupix-tests" };
    if (!SessionUser() || !SeatsWithoutLogind())
        return shell;
    // Root makes the namespace and mounts the empty folder, then becomes the session's user.
    std::vector<std::string> command = { "unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
        "mount -t tmpfs -o mode=0755 lupix-no-logind /run/systemd && exec setpriv --reuid="
            + std::to_string(SessionUser()->uid) + " --regid=" + std::to_string(SessionUser()->gid)
            + " --clear-groups -- \"$@\"",
        "sh" };
    command.insert(command.end(), shell.begin(), shell.end());
    return command;
}

std::string GnomeSession::StartShell()
{
    // The nested shell's monitors: each of one mode, in a row from the left.
    ProcessSetup setup = SessionProcess(ShellCommand(),
        EnvironmentWith(SessionEnvironment(),
            { "DISPLAY=" + XvfbName(),
                "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(options_.width) + "x"
                    + std::to_string(options_.height),
                "MUTTER_DEBUG_NUM_DUMMY_MONITORS=" + std::to_string(options_.scales.size()),
                "MUTTER_DEBUG_DUMMY_MONITOR_SCALES=" + ScaleList(options_.scales) }),
        "shell.log");
    if (setup.arguments.front() == "unshare")
        setup.account.reset();
    shell_.emplace(setup);

    const std::regex xwaylandLine(R"(Using public X11 display (:[0-9]+))");
    const std::regex waylandLine(R"(Using Wayland display name '([^']+)')");
    std::string log;
    if (!WaitUntil(
            [&] {
                log = ReadTextFile(Directory().File("shell.log"));
                return (!Found(log, xwaylandLine).empty() && !Found(log, waylandLine).empty()) || !shell_->Running();
            },
            kStartPatience, 50ms)
        || !shell_->Running())
        throw std::runtime_error(shell_->Running() ? "gnome-shell did not name its Wayland and X11 displays"
                                                   : "gnome-shell " + DescribeWaitStatus(*shell_->ExitStatus()));
    const std::string xwayland = Found(log, xwaylandLine);
    const std::string wayland = Found(log, waylandLine);
    // X clients need Xwayland's key, which the shell writes into the runtime directory.
    for (const fs::directory_entry& entry : fs::directory_iterator(Directory().File("runtime")))
        if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
            xwaylandKey_ = entry.path().string();
    if (xwaylandKey_.empty())
        throw std::runtime_error("gnome-shell wrote no key for Xwayland into " + Directory().File("runtime"));
    waylandDisplay_ = wayland;
    return xwayland;
}

void GnomeSession::ReadLayoutMode()
{
    if (!RunInSession({ "gsettings", "get", "org.gnome.mutter", "experimental-features" }, "features.log"))
        throw std::runtime_error("gsettings could not read mutter's experimental features:\n"
            + ReadTextFile(Directory().File("features.log")));
    const std::string features = ReadTextFile(Directory().File("features.log"));
    if (features.find("scale-monitor-framebuffer") == std::string::npos)
        return;
    // Laid out in the session's units, the nested shell's window is the layout's size: each
    // monitor shrunk by its scale. The tests know the output at the X screen's pixels, which
    // are the device pixels only where Xwayland draws at the largest scale, on one scale.
    const int largest = *std::max_element(options_.scales.begin(), options_.scales.end());
    if (features.find("xwayland-native-scaling") == std::string::npos && largest > 1)
        throw std::invalid_argument("a GNOME session in the session's units needs Xwayland at the monitors' scale");
    if (std::any_of(options_.scales.begin(), options_.scales.end(), [&](int scale) { return scale != largest; }))
        throw std::invalid_argument("a GNOME session in the session's units has its monitors at one scale");
    shrunkBy_ = largest;
}

void GnomeSession::AwaitDesktop()
{
    // Until the first click, the nested shell passes Xwayland where the pointer enters an X
    // window but none of its motions inside (measured): a click on the bare desktop, which
    // does nothing else there.
    Input input(InputEnvironment(), [this](lupix::raster::Point at) { return InputPoint(at); });
    input.MoveTo({ (Output().left + Output().right) / 2, (Output().top + Output().bottom) / 2 });
    input.Click(1);
    // The shell's start: the background picture everywhere but under the top bar, and the
    // pointer's tip in the corner where it rests.
    input.MoveTo(RestingPointer());
    lupix::raster::Bitmap shown;
    const bool painted = WaitUntil(
        [&] {
            shown = CaptureWhole();
            return Compare(WithAreasFrom(Background(), shown, { PointerCorner() }), shown, Output()).count == 0;
        },
        kStartPatience, 50ms);
    if (!painted)
        throw std::runtime_error("the output never showed the background picture under an empty top bar; the last "
                                 "picture of the Xvfb: "
            + SavePicture(shown, "gnome-session-background"));
    if (!RunInSession(
            { "dbus-update-activation-environment", "WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY" }, "activation.log"))
        throw std::runtime_error(
            "dbus-update-activation-environment failed:\n" + ReadTextFile(Directory().File("activation.log")));
}

void GnomeSession::StartPortal()
{
    // The bus starts the portal on this first call; it offers the Screenshot interface once
    // it has found its backends.
    const std::vector<std::string> version = { "dbus-send", "--session", "--print-reply=literal",
        "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.portal.Screenshot", "string:version" };
    if (!WaitUntil([&] { return RunInSession(version, "screenshot-version.log"); }, kStartPatience, 200ms))
        throw std::runtime_error(
            "the portal offers no Screenshot interface:\n" + ReadTextFile(Directory().File("screenshot-version.log")));
    AllowScreenshots();
}

namespace {

// A call of the permission store's, as dbus-send takes it.
std::vector<std::string> PermissionStoreCall(const std::string& method, std::vector<std::string> arguments)
{
    std::vector<std::string> call = { "dbus-send", "--session", "--print-reply=literal",
        "--dest=org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
        "org.freedesktop.impl.portal.PermissionStore." + method, "string:screenshot" };
    call.insert(call.end(), arguments.begin(), arguments.end());
    return call;
}

} // namespace

void GnomeSession::AllowScreenshots(const std::string& application)
{
    // Without it, the first request without a dialog of its own asks the user "Allow
    // Applications to Take Screenshots?"; Allow stores this, under the program's name.
    if (!RunInSession(PermissionStoreCall("SetPermission",
                          { "boolean:true", "string:screenshot", "string:" + application, "array:string:yes" }),
            "permission.log"))
        throw std::runtime_error("the permission store did not take the screenshot permission:\n"
            + ReadTextFile(Directory().File("permission.log")));
}

void GnomeSession::ForgetScreenshotPermission()
{
    if (!RunInSession(PermissionStoreCall("Delete", { "string:screenshot" }), "permission.log"))
        throw std::runtime_error("the permission store did not forget the screenshot permission:\n"
            + ReadTextFile(Directory().File("permission.log")));
}

bool GnomeSession::ScreenshotsAllowed() const
{
    return RunInSession(PermissionStoreCall("Lookup", { "string:screenshot" }), "permission.log")
        && ReadTextFile(Directory().File("permission.log")).find("yes") != std::string::npos;
}

std::string GnomeSession::ScreenCastTokenFile() const
{
    return Directory().File("home/.local/state/Lupix/screencast-restore-token");
}

void GnomeSession::ForgetScreenCastPermission()
{
    std::error_code ignored;
    fs::remove(ScreenCastTokenFile(), ignored);
}

bool GnomeSession::ScreenCastAllowed() const { return fs::exists(ScreenCastTokenFile()); }

void GnomeSession::InstallDesktopEntry()
{
    // The portal looks the name up as GLib does, which wants the entry's program to exist: the
    // copy of Lupix a test runs is made only when it starts, so the entry runs a program that
    // is always there.
    const std::string folder = Directory().File("data/applications");
    fs::create_directories(folder);
    fs::permissions(folder,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    WriteTextFile(folder + "/" + kLupixAppId + ".desktop",
        "[Desktop Entry]\nType=Application\nName=Lupix\nExec=true\nStartupWMClass=Lupix\n");
}

void GnomeSession::RemoveDesktopEntry()
{
    std::error_code ignored;
    fs::remove(Directory().File("data/applications/") + kLupixAppId + ".desktop", ignored);
}

void GnomeSession::SignalSessionManager(int signal)
{
    if (!sessionManager_)
        throw std::logic_error("this session has no session manager");
    sessionManager_->Signal(signal);
}

bool GnomeSession::OffersGlobalShortcuts() const
{
    return RunInSession({ "dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.portal.Desktop",
                            "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Properties.Get",
                            "string:org.freedesktop.portal.GlobalShortcuts", "string:version" },
        "global-shortcuts-version.log");
}

lupix::raster::Bitmap GnomeSession::Capture(const lupix::raster::Rect& area) const
{
    if (area.IsEmpty() || Intersect(area, Output()) != area)
        throw std::runtime_error("a picture must lie on the output");
    return shrunkBy_ > 1 ? ShellScreenshot(area) : CaptureScreen(xvfbConnection_.get(), area);
}

lupix::raster::Bitmap GnomeSession::ShellScreenshot(const lupix::raster::Rect& area) const
{
    // In the session user's runtime directory, which the shell may write.
    const std::string file = Directory().File("runtime/lupix-tests-screenshot.png");
    const bool taken = RunInSession({ "gjs", Directory().File("screenshot.js"), file }, "screenshot.log");
    const QImage picture(QString::fromStdString(file));
    std::error_code ignored;
    fs::remove(file, ignored);
    if (!taken || picture.isNull())
        throw std::runtime_error(
            "the shell took no screenshot of the output:\n" + ReadTextFile(Directory().File("screenshot.log")));
    if (picture.width() != Output().Width() || picture.height() != Output().Height())
        throw std::runtime_error("the shell's screenshot is " + std::to_string(picture.width()) + " x "
            + std::to_string(picture.height()) + ", not the output's size");
    return lupix::desktop::FromQImage(picture.copy(area.left, area.top, area.Width(), area.Height()));
}

std::vector<std::string> GnomeSession::ScreenshotFilesInHome() const
{
    // The portal saves them in the Pictures folder where there is one, else in the home itself.
    std::vector<std::string> names;
    for (const std::string folder : { "home", "home/Pictures" }) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(Directory().File(folder), error))
            if (entry.path().filename().string().rfind("Screenshot", 0) == 0)
                names.push_back(fs::relative(entry.path(), Directory().File("home")).string());
    }
    return names;
}

void GnomeSession::StopShell()
{
    if (!shell_)
        return;
    // The shell alone first: it then stops Xwayland and removes the X displays' sockets and
    // lock files. The group's stragglers go with the group afterwards.
    const pid_t shell = shell_->Pid();
    bool clean = false;
    if (shell_->Running() && kill(shell, SIGTERM) == 0)
        clean = shell_->WaitForExit(10s).has_value();
    Stop(shell_);
    if (clean || XwaylandDisplayName().empty())
        return;
    // Killed, it leaves them behind: its public display and the next one, for its own services.
    const int number = std::atoi(XwaylandDisplayName().c_str() + 1);
    for (const int display : { number, number + 1 }) {
        const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
        if (std::atoi(ReadTextFile(lock).c_str()) != shell)
            continue;
        std::error_code ignored;
        fs::remove("/tmp/.X11-unix/X" + std::to_string(display), ignored);
        fs::remove(lock, ignored);
    }
}

void GnomeSession::Shutdown()
{
    CloseXwayland();
    StopShell();
    Stop(sessionManager_);
    Stop(pipeWire_);
    Stop(sessionBus_);
    Stop(systemBus_);
    xvfbConnection_.reset();
    StopXvfb();
}

} // namespace e2e
