#pragma once

#include "LensExpectation.h"
#include "NestedSession.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What the session offers a program that asks the Screenshot portal for a picture.
enum class Portal {
    // pipewire, xdg-desktop-portal and its wlr and gtk backends (the gtk one for the Access
    // interface, without which the portal offers no Screenshot): the picture comes.
    Answering,
    // No portal on the session bus, and none that the bus could start on demand.
    Missing,
    // The portal runs, but its wlr backend finds no grim to run: every request is answered
    // with a failure.
    Refusing,
};
const char* PortalName(Portal portal);

// Where the main window's frame is moved once sway has floated it: at whole pixels (sway
// centres a floating window at half pixels, and the pointer's position in Xwayland is then
// cut to the pixel to its left and above), and in the output's bottom-left corner, away from
// the lenses the tests show. In the session's units, on an output 720 units high; MainWindowPlace
// gives it on any output, as far from the bottom.
inline constexpr lupix::raster::Point kMainWindowPlace { 20, 600 };

// One output of the session as sway lays it out. Its share of the Xvfb is its device pixels;
// the session's units (sway's layout, Xwayland's root window, swaymsg's coordinates) are device
// pixels divided by the output's scale, cut to whole units as sway cuts them.
struct SwayOutput {
    std::string name; // "X11-1", "HEADLESS-1"
    double scale = 1;
    lupix::raster::Rect units; // in the layout
    lupix::raster::Rect device; // in the device picture: the outputs' pictures side by side
};

// A real Wayland session for the tests: sway nested in a private Xvfb (wlroots' X11 backend,
// pixman renderer), one output the size of the Xvfb screen showing a known background picture
// through swaybg, Xwayland always running, a private session bus from dbus-run-session and,
// as chosen, the Screenshot portal. sway refuses to run as root, so when the tests run as
// root the session and its clients run as the system user `lupix-wayland`. Xvfb takes the
// pointer and the keyboard (xdotool on it reaches sway as real input); grim takes the
// pictures. Everything it starts it stops again, by process group, also when a start fails
// halfway.
class WaylandSession : public NestedSession {
public:
    struct Options {
        Portal portal = Portal::Answering;
        int width = 1280;
        int height = 720;
        // 1: one output the size of the Xvfb. 2: the same area as two outputs side by side, each
        // half as wide, with their halves of the background: X11-1 on the left, whose window
        // in the Xvfb takes the pointer (so the pointer stays on the left half), and a headless
        // output on the right, made with sway's create_output.
        int monitors = 1;
        // Each output's scale, one for each of `monitors` from the left; empty: all at 1. An
        // output keeps its device pixels (its share of the Xvfb) at any scale, and covers them
        // divided by its scale in the session's units: at 2, X11-1 of 1280 x 720 device pixels
        // is 640 x 360 units, and Xwayland's root window is that size. Device pixels that make
        // no whole number of units at the scale are resampled in grim's pictures (and refused).
        // The pointer reaches X11-1 alone: neither `swaymsg seat seat0 cursor set` (a drag
        // held in the Xvfb does not follow it) nor a second X11 output (sway maps the X11
        // backend's one pointer to X11-1 whichever window it is in) brings a drag onto another.
        std::vector<double> scales;

        friend bool operator==(const Options&, const Options&) = default;
    };
    // Throws std::runtime_error, with the session's logs, when something does not come up.
    explicit WaylandSession(Options options);
    ~WaylandSession() override;

    const Options& Kind() const { return options_; }
    Portal PortalKind() const { return options_.portal; }

    // The outputs from the left.
    const std::vector<SwayOutput>& Outputs() const { return outputs_; }
    // Whether an output's scale is not 1.
    bool Scaled() const;
    // The layout in the session's units: Xwayland's root window.
    lupix::raster::Rect Output() const override;
    // The outputs' device pixels, side by side as in the layout: the Xvfb's size.
    lupix::raster::Rect DeviceOutput() const override;
    // The outputs as lupix-render's expectations of a lens across them take them.
    std::vector<ScaledMonitor> Monitors() const;
    // Monitors() where an output's scale is not 1: the lens is checked on the device pictures.
    std::vector<ScaledMonitor> ScaledMonitors() const override;
    // The output that holds a point of the layout; nothing off every output.
    const SwayOutput* OutputAt(lupix::raster::Point units) const;
    // A point of the layout in the device picture: the first device pixel of the output's
    // that shows it.
    lupix::raster::Point DevicePoint(lupix::raster::Point units) const;

    // A picture of an area of the layout in the session's units as grim takes it (the pointer
    // is never in it). Where an output's scale is not 1, grim draws its pixels at 1 unit each
    // (`grim -s 1`), resampled: enough to see windows and menus come and go, too coarse for a
    // pixel check of the lens; that takes CaptureDevice. Throws std::runtime_error when grim
    // fails.
    lupix::raster::Bitmap Capture(const lupix::raster::Rect& area) const override;
    // A picture of an area of the device picture: each output's own pixels as grim takes them
    // one output at a time (`grim -o`), at its own scale. Throws std::runtime_error when grim
    // fails.
    lupix::raster::Bitmap CaptureDevice(const lupix::raster::Rect& deviceArea) const override;
    // The device picture with no window on it.
    const lupix::raster::Bitmap& DeviceBackground() const { return deviceBackground_; }
    // Off the main window and the lenses the tests show: 180 units from the layout's right edge.
    lupix::raster::Point RestingPointer() const override { return { Output().right - 180, 150 }; }
    // The Xvfb's pointer moves in X11-1's device pixels, which sway maps to units.
    lupix::raster::Point InputPoint(lupix::raster::Point onRoot) const override;
    // kMainWindowPlace on the first output, as far from its bottom as on one 720 units high.
    lupix::raster::Point MainWindowPlace() const;
    // Waits until sway floats the main window (the rig's configuration has no rule for Lupix:
    // the program's own hints float it), and moves it to kMainWindowPlace.
    testing::AssertionResult PlaceMainWindow(const WindowInfo& window) override;
    // Whether sway floats the main window.
    bool MainWindowFloats() const;

    // swaymsg with these arguments; its output. Throws std::runtime_error when it fails.
    std::string Swaymsg(const std::vector<std::string>& arguments) const;

    // Sends a signal to the portal's wlr backend (SIGSTOP makes a portal that does not
    // answer, SIGCONT lets it go on). Only with Portal::Answering.
    void SignalPortalBackend(int signal);

private:
    void Prepare();
    void StartSway();
    void StartPortal();
    void Shutdown() override;

    // Whether a name has an owner on the session bus.
    bool BusNameOwned(const std::string& name) const;
    // The environment of the session's programs and clients: the runtime directory and home,
    // the Wayland and Xwayland displays, sway's socket, the session bus,
    // XDG_SESSION_TYPE=wayland and XDG_CURRENT_DESKTOP=sway, and no Qt platform chosen.
    std::vector<std::string> SessionEnvironment() const override;

    // The device picture as grim takes it output by output.
    lupix::raster::Bitmap CaptureDevicePicture() const;

    Options options_;
    std::vector<SwayOutput> outputs_;
    lupix::raster::Bitmap deviceBackground_;
    std::optional<ChildProcess> session_; // dbus-run-session and sway under it
    std::optional<ChildProcess> pipewire_;
    std::optional<ChildProcess> portalBackend_;
    std::optional<ChildProcess> portal_;
    // Set from sway's own environment once it runs.
    std::string waylandDisplay_;
    std::string swaySocket_;
    std::string busAddress_;
};

} // namespace e2e
