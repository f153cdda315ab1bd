#pragma once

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
// the lenses the tests show.
inline constexpr lupix::raster::Point kMainWindowPlace { 20, 600 };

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

        friend bool operator==(const Options&, const Options&) = default;
    };
    // Throws std::runtime_error, with the session's logs, when something does not come up.
    explicit WaylandSession(Options options);
    ~WaylandSession() override;

    const Options& Kind() const { return options_; }
    Portal PortalKind() const { return options_.portal; }

    // A picture of an area of the output as grim takes it (the pointer is never in it).
    // Throws std::runtime_error when grim fails.
    lupix::raster::Bitmap Capture(const lupix::raster::Rect& area) const override;
    // Off the main window and the lenses the tests show.
    lupix::raster::Point RestingPointer() const override { return { 1100, 150 }; }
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

    Options options_;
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
