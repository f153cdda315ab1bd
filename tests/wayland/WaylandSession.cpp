/*
 * Runs a sway desktop inside an Xvfb for the tests, with a D-Bus session bus, Xwayland and, where
 * asked for, PipeWire and the desktop portals, and takes pictures of it with grim. The layout of
 * the outputs is worked out first and everything else reads it: sway's configuration, the pictures
 * and the conversions between units and device pixels. Starting goes from the Xvfb to sway to the
 * portals, since sway reports the displays, the socket and the bus address that later programs
 * need in their environment. A step that fails or runs out of time throws with the log or the
 * cause. Shutdown takes the parts down in the opposite order.
 */
#include "WaylandSession.h"

#include "Ppm.h"
#include "SessionSupport.h"
#include "Wait.h"

#include <algorithm>
#include <cmath>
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
    // The name must begin the line and be followed by its equals sign, so asking for DISPLAY does
    // not find WAYLAND_DISPLAY=wayland-1. The first match wins, and only the rest of that line is
    // returned.
    while (std::getline(stream, line))
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return {};
}

// "2", "1.5": a scale as sway's configuration takes it.
std::string ScaleText(double scale)
{
    // A stream writes 2.0 as "2" and 1.5 as "1.5", where std::to_string would give "2.000000".
    std::ostringstream text;
    text << scale;
    return text.str();
}

// The outputs of a session of `options`: each its share of the Xvfb's width in device pixels,
// and that divided by its scale (cut to whole units, as sway does) in the layout.
std::vector<SwayOutput> LayOutOutputs(const WaylandSession::Options& options)
{
    // No scales at all means that every output is at 1; otherwise the list is indexed by output
    // below and must be as long as there are outputs.
    if (!options.scales.empty() && static_cast<int>(options.scales.size()) != options.monitors)
        throw std::logic_error("a sway session needs one scale for each of its outputs");
    std::vector<SwayOutput> outputs;
    const int width = options.width / options.monitors;
    int unitsLeft = 0;
    for (int index = 0; index < options.monitors; ++index) {
        SwayOutput output;
        // X11-1 is sway's window on the Xvfb, HEADLESS-1 the output StartSway has sway create.
        // These are the names sway itself gives them, so the configuration and grim's -o can use
        // them. There are names for two outputs only.
        output.name = index == 0 ? "X11-1" : "HEADLESS-1";
        output.scale = options.scales.empty() ? 1 : options.scales[index];
        // The cut is checked by multiplying back: 1272 pixels at 1.5 give 848 units and 1272
        // again, while 1280 give 853 units and 1279.5, which is refused.
        const int unitsWidth = static_cast<int>(width / output.scale);
        const int unitsHeight = static_cast<int>(options.height / output.scale);
        if (unitsWidth * output.scale != width || unitsHeight * output.scale != options.height)
            throw std::logic_error("an output of " + std::to_string(width) + "x" + std::to_string(options.height)
                + " device pixels at scale " + ScaleText(output.scale)
                + " covers no whole number of units, and grim would resample its pictures");
        // The two rectangles run side by side in different measures. At a width of 1280, a height
        // of 720 and scales 1 and 2, X11-1 has units 0 to 640 and pixels 0 to 640; HEADLESS-1 has
        // units 640 to 960, 360 high, and pixels 640 to 1280, 720 high.
        output.units = { unitsLeft, 0, unitsLeft + unitsWidth, unitsHeight };
        output.device = { index * width, 0, (index + 1) * width, options.height };
        unitsLeft += unitsWidth;
        outputs.push_back(output);
    }
    return outputs;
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
    , outputs_(LayOutOutputs(options))
{
    // Each step needs the one before: sway opens its window on the Xvfb, and the portals are given
    // the Wayland display and the bus address that StartSway reads from sway.
    StartOrStop([this] {
        Prepare();
        StartXvfb();
        StartSway();
        if (options_.portal != Portal::Missing)
            StartPortal();
    });
}

// Called here, while this class's processes and outputs still exist; by the time the base class's
// destructor runs they are gone.
WaylandSession::~WaylandSession() { Shutdown(); }

// Checks what the session needs and writes its files before any process starts, so that a missing
// package or an unusable path is reported as such and not as a wait that ran out.
void WaylandSession::Prepare()
{
    for (const char* program : { "Xvfb", "sway", "swaybg", "Xwayland", "grim", "dbus-run-session", "dbus-send",
             "dbus-update-activation-environment", "xhost", "xdotool" })
        if (!OnPath(program))
            throw std::runtime_error(std::string(program)
                + " is missing: the Wayland tests need the packages that `make wayland-deps` installs");
    const std::string path = Directory().Path();
    // The path goes unquoted into sway.conf, both as an argument of the output lines and inside
    // the shell command of the exec line. A space, for one, would end the bg argument early.
    if (path.find_first_of(" \t\n\"'$#;\\") != std::string::npos)
        throw std::runtime_error("the session's directory " + path
            + " has a character that sway's configuration cannot hold; set TMPDIR to a plain path");
    // The backend's file name is fixed and shared by the whole machine, so a picture left by
    // another user would stay in the way of this session's. The user compared is the one the
    // session runs as, which need not be the one running the tests.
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
    // Each output shows its part of the picture, one picture pixel to one device pixel where
    // its scale is whole, so that the outputs' device pictures side by side are the picture.
    std::string outputs;
    for (const SwayOutput& output : outputs_) {
        const std::string file = Directory().File(output.name + ".ppm");
        std::string error;
        if (!lupix::render::WritePpmFile(file, PartOf(Background(), output.device), error))
            throw std::runtime_error("cannot write the background picture of " + output.name + ": " + error);
        // Set outright, whatever the umask, because the session may run as another user, whose
        // swaybg has to read the file.
        fs::permissions(
            file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        // For the second output at scale 2 this gives "output HEADLESS-1 resolution 640x720
        // position 640,0 scale 2 bg ... fill": the resolution is in device pixels, the position in
        // units.
        outputs += "output " + output.name + " resolution " + std::to_string(output.device.Width()) + "x"
            + std::to_string(output.device.Height()) + " position " + std::to_string(output.units.left) + ",0 scale "
            + ScaleText(output.scale) + " bg " + file + " fill\n";
    }

    const std::string runtime = Directory().File("runtime");
    // Run by sway, env prints the variables sway hands its children, among them Xwayland's display
    // and the bus address. It writes to a .part file that is then renamed, so StartSway, which
    // waits for sway.env to exist, cannot read it half written.
    WriteTextFile(Directory().File("sway.conf"),
        "# The tests' session: the outputs covering the Xvfb screen with the test picture as their\n"
        "# background, Xwayland from the start, and sway's environment written out for the tests.\n"
        "xwayland force\n"
            + outputs + "exec env > " + runtime + "/sway.env.part && mv " + runtime + "/sway.env.part " + runtime
            + "/sway.env\n");
    WriteTextFile(
        Directory().File("bus.conf"), BusConfiguration("unix:dir=" + runtime, options_.portal != Portal::Missing));
}

// Values not known yet are left out rather than set empty. Before StartSway has read sway's report
// there is no Wayland display, socket or bus address here; from then on each program started gets
// them.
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
    const bool headless = options_.monitors == 2;
    // DISPLAY is the Xvfb's here, for sway's own window; the programs sway starts see Xwayland's
    // instead. wlroots opens one X11 output and no headless one at the start, and pixman draws in
    // software, without a GPU.
    std::vector<std::string> environment = EnvironmentWith(SessionEnvironment(),
        { "DISPLAY=" + XvfbName(), headless ? "WLR_BACKENDS=headless,x11" : "WLR_BACKENDS=x11",
            "WLR_HEADLESS_OUTPUTS=0", "WLR_RENDERER=pixman", "WLR_X11_OUTPUTS=1" });
    session_.emplace(SessionProcess({ "dbus-run-session", "--config-file=" + Directory().File("bus.conf"), "--", "sway",
                                        "--config", Directory().File("sway.conf") },
        std::move(environment), "session.log"));
    const std::string written = Directory().File("runtime") + "/sway.env";
    // The wait also ends when the session dies, so a sway that rejects its configuration fails at
    // once. The file is looked for again afterwards because the end of the wait does not tell
    // which of the two happened, and the message then depends on whether the session still runs.
    if (!WaitUntil([&] { return fs::exists(written) || !session_->Running(); }, kStartPatience) || !fs::exists(written))
        throw std::runtime_error(session_->Running()
                ? "sway did not run the configuration's exec line (no " + written + ")"
                : "dbus-run-session with sway " + DescribeWaitStatus(*session_->ExitStatus()));
    const std::string values = ReadTextFile(written);
    waylandDisplay_ = ValueIn(values, "WAYLAND_DISPLAY");
    const std::string xwayland = ValueIn(values, "DISPLAY");
    swaySocket_ = ValueIn(values, "SWAYSOCK");
    busAddress_ = ValueIn(values, "DBUS_SESSION_BUS_ADDRESS");
    // sway was started with the Xvfb's DISPLAY, so finding that same value means that Xwayland's
    // never replaced it, and the tests would talk to the wrong X server.
    if (waylandDisplay_.empty() || xwayland.empty() || xwayland == XvfbName() || swaySocket_.empty()
        || busAddress_.empty())
        throw std::runtime_error("sway's environment lacks its Wayland display, Xwayland's display, its socket or "
                                 "the session bus:\n"
            + values);
    if (headless) {
        Swaymsg({ "create_output" });
        // sway's pointer starts in the middle of the layout, on the headless output, which draws it
        // into its pictures; the Xvfb's pointer moves it within the left output from then on.
        const lupix::raster::Rect left = outputs_.front().units;
        Swaymsg({ "seat", "seat0", "cursor", "set", std::to_string((left.left + left.right) / 2),
            std::to_string((left.top + left.bottom) / 2) });
    }
    ConnectToXwayland(xwayland);

    // Where the scale is whole, each device pixel shows a pixel of the picture; where it is
    // not, swaybg's picture is resampled, and the outputs show the picture once it holds still.
    lupix::raster::Bitmap shown;
    lupix::raster::Bitmap previous;
    const bool painted = WaitUntil(
        [&] {
            // Two pictures in a row must be the same, so at least two are taken; in the first
            // round there is nothing to compare with. An output at a whole scale must also equal
            // its part of the background exactly, while one at 1.5 is judged by holding still
            // alone.
            previous = std::move(shown);
            shown = CaptureDevicePicture();
            for (const SwayOutput& output : outputs_)
                if (output.scale == std::floor(output.scale)
                    && Compare(Background(), PartOf(shown, output.device), output.device).count != 0)
                    return false;
            return SamePicture(previous, shown);
        },
        kStartPatience, 50ms);
    if (!painted)
        throw std::runtime_error("the outputs never showed the background picture; the last picture grim took: "
            + SavePicture(shown, "session-background"));
    // Tests compare against what the outputs really showed, which at a scale such as 1.5 is not
    // the picture file pixel for pixel.
    deviceBackground_ = std::move(shown);
    // From here on the background has one pixel to a unit, as Capture's pictures do, instead of
    // one to a device pixel. Without scaling the two are the same and the written picture stays.
    if (Scaled())
        SetBackground(CaptureWhole());
    // Services that the bus starts on demand take their environment from the bus, which was
    // running before sway had any display to offer.
    if (!RunInSession({ "dbus-update-activation-environment", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY",
                          "XDG_CURRENT_DESKTOP", "SWAYSOCK", "DISPLAY" },
            "activation.log"))
        throw std::runtime_error(
            "dbus-update-activation-environment failed:\n" + ReadTextFile(Directory().File("activation.log")));
}

// Asks the bus itself, which does not start the service as a call to the name could. A dbus-send
// that fails counts as not owned, so the callers' waits simply ask again.
bool WaylandSession::BusNameOwned(const std::string& name) const
{
    return RunInSession({ "dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name },
               "name.log")
        && ReadTextFile(Directory().File("name.log")).find("true") != std::string::npos;
}

void WaylandSession::StartPortal()
{
    // The two portal programs are given by full path, as libexec is not normally on PATH; pipewire
    // is a bare name and is found through PATH.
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
    // The backend still starts, being run by its full path, and takes its bus name, but it finds
    // no grim in the empty directory, so a screenshot fails only when it is asked for.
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
    // dbus-send fails for as long as the portal answers the property with an error, so its success
    // is the sign that the interface is there. The last error stays in the log for the message.
    if (!WaitUntil(
            [&] { return RunInSession(version, "screenshot-version.log") || !portal_->Running(); }, kStartPatience)
        || !portal_->Running())
        throw std::runtime_error(
            "the portal offers no Screenshot interface:\n" + ReadTextFile(Directory().File("screenshot-version.log")));
}

// Takes a picture in the session's units, one pixel to a unit whatever the scales; CaptureDevice
// gives the device pixels. The area must not be empty and must lie within the layout.
lupix::raster::Bitmap WaylandSession::Capture(const lupix::raster::Rect& area) const
{
    if (area.IsEmpty() || Intersect(area, Output()) != area)
        throw std::runtime_error("a picture must lie on the output");
    const std::string picture = Directory().File("runtime") + "/grim.ppm";
    std::vector<std::string> arguments = { "grim", "-t", "ppm" };
    // Left to itself, grim draws at the greatest scale among the outputs, and a 640 x 360 area at
    // scale 2 would come out as 1280 x 720.
    if (Scaled())
        arguments.insert(arguments.end(), { "-s", "1" });
    // grim takes the area as "left,top WIDTHxHEIGHT", for instance "10,20 300x200"; without it the
    // whole layout is drawn.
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

// Asks grim for each output alone at that output's own scale, so nothing is resampled, and pastes
// the pictures at their device places. A single picture of the whole layout would have one scale
// for both outputs.
lupix::raster::Bitmap WaylandSession::CaptureDevicePicture() const
{
    const lupix::raster::Rect whole = DeviceOutput();
    lupix::raster::Bitmap composed(whole.Width(), whole.Height(), lupix::raster::PixelFormat::Bgrx32);
    const std::string picture = Directory().File("runtime") + "/grim-output.ppm";
    for (const SwayOutput& output : outputs_) {
        if (!RunInSession(
                { "grim", "-t", "ppm", "-o", output.name, "-s", ScaleText(output.scale), picture }, "grim.log"))
            throw std::runtime_error(
                "grim failed on " + output.name + ":\n" + ReadTextFile(Directory().File("grim.log")));
        lupix::raster::Bitmap image;
        std::string error;
        if (!lupix::render::ReadPpmFile(picture, image, error))
            throw std::runtime_error("grim's picture of " + output.name + " cannot be read: " + error);
        // A size that differs means that sway did not take the configured resolution or scale;
        // pasted anyway, the picture would be compared at the wrong places.
        if (image.Width() != output.device.Width() || image.Height() != output.device.Height())
            throw std::runtime_error("grim's picture of " + output.name + " is " + std::to_string(image.Width()) + "x"
                + std::to_string(image.Height()) + ", not its " + std::to_string(output.device.Width()) + "x"
                + std::to_string(output.device.Height()) + " device pixels");
        composed = WithPatch(composed, image, { output.device.left, output.device.top });
    }
    return composed;
}

lupix::raster::Bitmap WaylandSession::CaptureDevice(const lupix::raster::Rect& deviceArea) const
{
    if (deviceArea.IsEmpty() || Intersect(deviceArea, DeviceOutput()) != deviceArea)
        throw std::runtime_error("a device picture must lie on the outputs");
    lupix::raster::Bitmap whole = CaptureDevicePicture();
    // The area is cut out afterwards because grim's -g counts units, which cannot name every
    // device pixel on a scaled output.
    return deviceArea == DeviceOutput() ? std::move(whole) : PartOf(whole, deviceArea);
}

bool WaylandSession::Scaled() const
{
    return std::any_of(outputs_.begin(), outputs_.end(), [](const SwayOutput& output) { return output.scale != 1; });
}

lupix::raster::Rect WaylandSession::Output() const { return LayoutUnits(Monitors()); }

// The base class was given the Xvfb's size, which is that of the outputs' device pixels side by
// side.
lupix::raster::Rect WaylandSession::DeviceOutput() const { return NestedSession::Output(); }

// Null where no output lies: beside an X11-1 of 640 x 720 units, a HEADLESS-1 at scale 2 is only
// 360 units high, so (700, 500) is on neither. The pointer is into outputs_, which DevicePoint
// uses to work out the index.
const SwayOutput* WaylandSession::OutputAt(lupix::raster::Point units) const
{
    for (const SwayOutput& output : outputs_)
        if (output.units.Contains(units))
            return &output;
    return nullptr;
}

// Kept in the order of outputs_, one for one: DevicePoint finds an output in the one and takes the
// monitor at the same index in the other.
std::vector<ScaledMonitor> WaylandSession::Monitors() const
{
    std::vector<ScaledMonitor> monitors;
    for (const SwayOutput& output : outputs_)
        monitors.push_back({ output.units, output.device, lupix::lens::DeviceScale::OfRatio(output.scale) });
    return monitors;
}

// Empty when all outputs are at 1, and otherwise lists every output, including one that is itself
// at 1.
std::vector<ScaledMonitor> WaylandSession::ScaledMonitors() const
{
    if (!Scaled())
        return {};
    return Monitors();
}

lupix::raster::Point WaylandSession::DevicePoint(lupix::raster::Point units) const
{
    const SwayOutput* output = OutputAt(units);
    if (!output)
        throw std::logic_error(
            "the point (" + std::to_string(units.x) + ", " + std::to_string(units.y) + ") lies on no output");
    return DevicePointOn(Monitors()[output - outputs_.data()], units);
}

lupix::raster::Point WaylandSession::InputPoint(lupix::raster::Point onRoot) const
{
    // Off X11-1 the Xvfb's pointer leaves sway's window: it reaches no other output.
    if (!Scaled() || OutputAt(onRoot) != &outputs_.front())
        return onRoot;
    return DevicePoint(onRoot);
}

// Keeps the window's distance from the bottom edge as it is on an output 720 units high. At scale
// 2 X11-1 is 360 units high, so the window sits 360 units further up; at 1.5, with 480 units, 240.
lupix::raster::Point WaylandSession::MainWindowPlace() const
{
    return { kMainWindowPlace.x, outputs_.front().units.bottom - (720 - kMainWindowPlace.y) };
}

testing::AssertionResult WaylandSession::PlaceMainWindow(const WindowInfo& window)
{
    // sway moves only a floating window to an absolute position, so the command has to wait until
    // the window floats.
    if (!WaitUntil([&] { return MainWindowFloats(); }))
        return testing::AssertionFailure() << "sway should float the main window";
    const lupix::raster::Point place = MainWindowPlace();
    Swaymsg(
        { "[title=\"^Lupix$\"] move absolute position " + std::to_string(place.x) + " " + std::to_string(place.y) });
    // The move is done once the window's corner differs from the one in `window`, so the caller
    // must have described it before the move. A window that cannot be described at the moment is
    // asked for again.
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
    // Read before the result is looked at, since on failure the log holds sway's reason for the
    // exception.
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

// Also ends a session whose start failed halfway, so each part may be absent. The portals and
// PipeWire go before sway, whose session process holds the bus they are on.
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
        // Without a socket sway never reported itself and cannot be asked to exit. Clean means
        // that swaymsg and then the whole session ended within five seconds each; otherwise the
        // session is left to Stop.
        if (!swaySocket_.empty() && session_->Running()) {
            ProcessSetup exit = SessionProcess({ "swaymsg", "exit" }, SessionEnvironment(), "exit.log");
            clean = RunToEnd(exit, 5s).has_value() && session_->WaitForExit(5s).has_value();
        }
        // The display ":1" gives "1", for /tmp/.X11-unix/X1 and /tmp/.X1-lock. The name is empty
        // if Xwayland was never reached, and substr(1) would throw on it.
        Stop(session_);
        // Killed, sway leaves Xwayland's socket and lock file behind: they are this session's.
        const std::string number = XwaylandDisplayName().empty() ? std::string() : XwaylandDisplayName().substr(1);
        if (!clean && !number.empty()) {
            std::error_code ignored;
            fs::remove("/tmp/.X11-unix/X" + number, ignored);
            fs::remove("/tmp/.X" + number + "-lock", ignored);
        }
    }
    // Last, because sway's window is on the Xvfb and sway should end by its own exit, not by
    // losing its display.
    StopXvfb();
    // The wlr backend's picture, when the session's own user wrote it.
    struct stat status { };
    // A picture left behind under the session's user would make Prepare refuse a later session run
    // as someone else. It is removed only when the session has a user of its own and that user
    // owns the file.
    if (SessionUser() && options_.portal != Portal::Missing && stat(kPortalPicture, &status) == 0
        && status.st_uid == SessionUser()->uid) {
        std::error_code ignored;
        fs::remove(kPortalPicture, ignored);
    }
}

} // namespace e2e
