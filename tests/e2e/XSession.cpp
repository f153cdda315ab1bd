/*
 * Builds a private X desktop out of child processes and then measures or changes its screen.
 * Construction runs in a fixed order: server, own connection, window manager, root picture,
 * compositor. The start steps wait until their effect shows on the server, because a launched
 * process is not yet a ready one. The steps share the session directory, which holds logs and
 * configuration, and the display name, which reaches child programs through ClientEnvironment.
 * Screen and monitor changes run xrandr as a child process, and teardown stops the clients before
 * the server.
 */
#include "XSession.h"

#include "Screen.h"
#include "Wait.h"
#include "Xvfb.h"
#include "support/Snapshot.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {

namespace {

// A file that cannot be opened reads as an empty string, not as an error; both callers rely on
// this, one for a missing system configuration, the other for logs of programs not started.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// openbox's own configuration without the menus that a click on the bare desktop opens: a
// click that misses the program must not leave a menu over the next tests. Nothing when
// there is no system configuration to start from.
std::optional<std::string> ConfigurationWithoutRootMenus(const std::string& directory)
{
    std::string text = ReadFile("/etc/xdg/openbox/rc.xml");
    const std::size_t start = text.find("<context name=\"Root\">");
    // Searching from `start` skips the closing tags of earlier contexts. When `start` is npos this
    // search finds nothing either, so the check below covers both cases.
    const std::size_t end = text.find("</context>", start);
    if (start == std::string::npos || end == std::string::npos)
        return std::nullopt;
    // The length runs from the opening tag through the closing one: with start 100 and end 300,
    // 300 + 10 - 100 = 210 characters are replaced.
    text.replace(start, end + std::string("</context>").size() - start, "<context name=\"Root\"></context>");
    const std::string path = directory + "/openbox-rc.xml";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before openbox is started with it.
    std::ofstream(path) << text;
    return path;
}

} // namespace

XSession::XSession(Options options)
    : directory_("lupix-e2e-session")
    , width_(options.width)
    , height_(options.height)
{
    std::filesystem::create_directories(directory_.File("runtime"));
    // The XDG rules want the runtime directory accessible to its owner alone.
    std::filesystem::permissions(directory_.File("runtime"), std::filesystem::perms::owner_all);
    try {
        StartServer();
        StartWindowManager();
        rootPicture_ = testing_support::TestSnapshot(width_, height_, lupix::raster::PixelFormat::Bgrx32);
        rootPixmap_ = SetRootPicture(display_.get(), rootPicture_);
        if (options.compositor)
            StartCompositor();
    } catch (...) {
        // No destructor runs for a half-made session: stop what did start, gently, so that
        // the server removes its lock file.
        Shutdown();
        throw;
    }
}

XSession::~XSession() { Shutdown(); }

// Also runs on a half-made session and after KillServer, so each step must cope with something
// absent. The order matters: the pixmap needs the open connection, and the connection must close
// while the server still runs, since Xlib by default ends the process when it finds its server
// gone.
void XSession::Shutdown()
{
    Stop(compositor_);
    Stop(windowManager_);
    if (display_ && rootPixmap_ != 0)
        XFreePixmap(display_.get(), rootPixmap_);
    display_.reset();
    Stop(server_);
}

void XSession::StartServer()
{
    // The log holds the server's own reason for failing, so it is added to the message before the
    // exception goes on to the constructor.
    try {
        XvfbServer server = StartXvfb(width_, height_, directory_.File("Xvfb.log"));
        displayName_ = server.displayName;
        server_ = std::move(server.process);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(e.what() + std::string("\n") + ServerLog());
    }
    // Each attempt stores its result in display_, so the connection that succeeds is the one kept,
    // and a null pointer afterwards means that the wait ran out.
    WaitUntil([&] { return (display_ = OpenDisplay(displayName_)) != nullptr; });
    if (!display_)
        throw std::runtime_error("Xvfb on " + displayName_ + " accepts no connection\n" + ServerLog());
}

void XSession::StartWindowManager()
{
    ProcessSetup setup;
    setup.arguments = { "openbox", "--sm-disable" };
    // Without a rewritten configuration openbox starts on its own defaults, root menus included.
    if (const std::optional<std::string> config = ConfigurationWithoutRootMenus(directory_.Path()))
        setup.arguments.insert(setup.arguments.end(), { "--config-file", *config });
    setup.environment = ClientEnvironment();
    setup.outputPath = directory_.File("openbox.log");
    windowManager_.emplace(setup);
    Display* display = display_.get();
    // A window manager that follows the EWMH convention puts the id of a window of its own in this
    // root property. Absent or zero therefore means that it is not managing windows yet.
    const bool up = WaitUntil([&] {
        const std::optional<std::uint32_t> check
            = FirstProperty32(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
        return check && *check != 0;
    });
    if (!up)
        throw std::runtime_error("openbox did not announce itself on the root window\n" + ServerLog());
}

void XSession::StartCompositor()
{
    ProcessSetup setup;
    setup.arguments = { "xcompmgr" };
    setup.environment = ClientEnvironment();
    setup.outputPath = directory_.File("xcompmgr.log");
    compositor_.emplace(setup);
    Display* display = display_.get();
    // The compositor of screen 0 owns this selection for as long as it runs, hence the S0; a
    // selection without an owner means compositing has not begun.
    const Atom selection = AtomNamed(display, "_NET_WM_CM_S0");
    if (!WaitUntil([&] { return XGetSelectionOwner(display, selection) != None; }))
        throw std::runtime_error("xcompmgr did not take the compositing selection\n" + ServerLog());
}

// Asked of the server on each call, so it follows ResizeScreen, whereas width_ and height_ keep
// the starting size.
lupix::raster::Rect XSession::Output() const { return ScreenRect(Connection()); }

lupix::raster::Bitmap XSession::Capture(const lupix::raster::Rect& area) const
{
    return CaptureScreen(Connection(), area);
}

lupix::raster::Point XSession::RestingPointer() const
{
    const lupix::raster::Rect screen = Output();
    // On a 1920 x 1080 screen this is (1700, 950); it moves with the corner when the screen is
    // resized.
    return { screen.right - 220, screen.bottom - 130 };
}

lupix::raster::Rect XSession::FrameOf(const WindowInfo& window) const
{
    // The frame may vanish between the caller's look at the window and this one; the window's own
    // area then stands in. Either is cut to the screen.
    const std::optional<WindowInfo> frame = DescribeWindow(Connection(), window.topLevel);
    return Intersect(frame ? frame->rectOnRoot : window.rectOnRoot, Output());
}

std::vector<std::string> XSession::ClientEnvironment(const std::vector<std::string>& changes) const
{
    // Entries with "=" set a variable; the bare names are variables that a client must not inherit
    // from the environment of the test run.
    std::vector<std::string> settings = { "DISPLAY=" + displayName_, "XDG_RUNTIME_DIR=" + directory_.File("runtime"),
        "XDG_CONFIG_HOME=" + directory_.File("config"), "XDG_CACHE_HOME=" + directory_.File("cache"),
        // An address where no bus listens: clients fail over at once instead of starting one.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + directory_.File("no-bus"), "NO_AT_BRIDGE=1", "QT_QPA_PLATFORM=xcb",
        "WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
        "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_STYLE_OVERRIDE",
        "QT_QPA_PLATFORMTHEME" };
    settings.insert(settings.end(), changes.begin(), changes.end());
    return EnvironmentWith(settings);
}

void XSession::SetResources(const std::string& text)
{
    Display* display = display_.get();
    const Atom property = AtomNamed(display, "RESOURCE_MANAGER");
    if (text.empty())
        XDeleteProperty(display, DefaultRootWindow(display), property);
    else
        XChangeProperty(display, DefaultRootWindow(display), property, XA_STRING, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // Waits until the server has handled the change, so that a client started right after this
    // call finds the new resources.
    XSync(display, False);
}

bool XSession::ResizeScreen(int width, int height)
{
    // Xvfb knows only its starting mode until another one is added to its one output.
    const std::string mode = std::to_string(width) + "x" + std::to_string(height);
    auto xrandr = [this](std::vector<std::string> arguments) { return Xrandr(std::move(arguments)); };
    // The starting size is already a mode of the server. For 1280 x 720 the new mode gets only the
    // two sizes, with clock and sync timings left at zero.
    if (width != width_ || height != height_) {
        // Adding a mode the server already has fails harmlessly.
        xrandr({ "--newmode", mode, "0", std::to_string(width), "0", "0", "0", std::to_string(height), "0", "0", "0" });
        xrandr({ "--addmode", "screen", mode });
    }
    if (!xrandr({ "--output", "screen", "--mode", mode }))
        return false;
    Display* display = display_.get();
    if (!WaitUntil([&] { return ScreenRect(display) == lupix::raster::Rect { 0, 0, width, height }; }))
        return false;
    // xcompmgr may miss the part of the root that a larger screen uncovers, and then shows
    // stale pixels there: the root is painted once more, which it does take in.
    XClearArea(display, DefaultRootWindow(display), 0, 0, 0, 0, True);
    // Zero width and height above mean up to the far edges, and True requests Expose events. The
    // sync returns once the server has carried this out.
    XSync(display, False);
    return true;
}

bool XSession::Xrandr(std::vector<std::string> arguments, const std::string& output) const
{
    ProcessSetup setup;
    setup.arguments = { "xrandr" };
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.environment = ClientEnvironment();
    setup.outputPath = directory_.File(output);
    const std::optional<int> status = RunToEnd(setup, kPatience);
    // Running out of time, dying from a signal and a non-zero exit code all count as failure. The
    // exit code has a meaning only after WIFEXITED holds, so the order is fixed.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

bool XSession::SetMonitors(const std::vector<Monitor>& monitors)
{
    // Monitors from the previous call go first, so that old and new ones never add up in the
    // listing.
    for (const std::string& name : monitorNames_)
        Xrandr({ "--delmonitor", name });
    monitorNames_.clear();
    bool set = true;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Monitor& monitor = monitors[i];
        // Width/millimetres x height/millimetres + x + y, at 96 dots per inch.
        const lupix::raster::Rect& r = monitor.rect;
        // 254 / 960 is 25.4 mm per inch over 96 dots: 1920 pixels give 508 mm and 1080 give 285,
        // rounded down. At the origin the text is "1920/508x1080/285+0+0".
        const std::string geometry = std::to_string(r.Width()) + "/" + std::to_string(r.Width() * 254 / 960) + "x"
            + std::to_string(r.Height()) + "/" + std::to_string(r.Height() * 254 / 960) + "+" + std::to_string(r.left)
            + "+" + std::to_string(r.top);
        // The call stands before `&& set`, so the remaining monitors are still tried after one
        // fails. The name is recorded even then, and the next call deletes it.
        set = Xrandr({ "--setmonitor", monitor.name, geometry, i == 0 ? "screen" : "none" }) && set;
        monitorNames_.push_back(monitor.name);
    }
    if (!set || !Xrandr({ "--listmonitors" }, "monitors.txt"))
        return false;
    // The file gathers every listing: the last one counts, after its "Monitors: N" line.
    std::ifstream listing(directory_.File("monitors.txt"));
    std::string line;
    std::size_t listed = 0;
    // A header line sets the count back to 0 and each other line adds one, so "Monitors: 2" and
    // its two lines end at 2 whatever came before.
    while (std::getline(listing, line))
        listed = line.rfind("Monitors:", 0) == 0 ? 0 : listed + 1;
    // With no monitors asked for, the output's own stays listed, so the count is not compared.
    return monitors.empty() || listed == monitors.size();
}

void XSession::KillServer()
{
    if (display_ && rootPixmap_ != 0)
        XFreePixmap(display_.get(), rootPixmap_);
    // Zero here and the null connection below keep Shutdown from freeing the pixmap a second time.
    rootPixmap_ = 0;
    display_.reset();
    if (server_)
        server_->Kill();
}

std::string XSession::ServerLog() const
{
    std::string log;
    for (const char* name : { "Xvfb.log", "openbox.log", "xcompmgr.log", "xrandr.log" }) {
        const std::string text = ReadFile(directory_.File(name));
        if (!text.empty())
            log += std::string("--- ") + name + " ---\n" + text;
    }
    return log;
}

} // namespace e2e
