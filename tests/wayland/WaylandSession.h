#pragma once

#include "ChildProcess.h"
#include "ClientDesktop.h"
#include "ScreenCompare.h"
#include "TempDir.h"
#include "XDisplay.h"
#include "platform/gdi/Bitmap.h"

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

// A real Wayland session for the tests: sway nested in a private Xvfb (wlroots' X11 backend,
// pixman renderer), one output the size of the Xvfb screen showing a known background picture
// through swaybg, Xwayland always running, a private session bus from dbus-run-session and,
// as chosen, the Screenshot portal. sway refuses to run as root, so when the tests run as
// root the session and its clients run as the system user `lupix-wayland` (made on first use,
// and used by nothing else, so that no other tool's clean-up by user reaches the session);
// otherwise as the tests' own user. Xvfb takes the pointer and the keyboard (xdotool on it
// reaches sway as real input); grim takes the pictures. Everything it starts it stops again,
// by process group, also when a start fails halfway.
class WaylandSession : public ClientDesktop {
public:
    struct Options {
        Portal portal = Portal::Answering;
        int width = 1280;
        int height = 720;
    };
    // Throws std::runtime_error, with the session's logs, when something does not come up.
    explicit WaylandSession(Options options);
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;
    ~WaylandSession() override;

    // The environment of a program in the session: its runtime directory and home, the
    // Wayland and Xwayland displays, sway's socket, the session bus, XDG_SESSION_TYPE=wayland
    // and XDG_CURRENT_DESKTOP=sway, and no Qt platform chosen; plus `changes`.
    std::vector<std::string> ClientEnvironment(const std::vector<std::string>& changes = {}) const override;
    std::optional<Account> ClientAccount() const override;

    Portal PortalKind() const { return options_.portal; }
    gdi::Rect Output() const { return { 0, 0, options_.width, options_.height }; }
    // The background picture, which the whole output shows when no window is on it.
    const gdi::Bitmap& Background() const { return background_; }

    // The tests' own connection to the session's Xwayland, where the program's windows are.
    Display* Connection() const { return xwayland_.get(); }
    const std::string& XwaylandDisplayName() const { return xwaylandName_; }
    // The environment of xdotool on the Xvfb that sway runs in.
    std::vector<std::string> InputEnvironment() const;

    // A picture of an area of the output as grim takes it (the pointer is never in it).
    // Throws std::runtime_error when grim fails.
    gdi::Bitmap Capture(const gdi::Rect& area) const;
    gdi::Bitmap CaptureWhole() const { return Capture(Output()); }
    ScreenCapture Capturer() const
    {
        return [this](const gdi::Rect& area) { return Capture(area); };
    }

    // swaymsg with these arguments; its output. Throws std::runtime_error when it fails.
    std::string Swaymsg(const std::vector<std::string>& arguments) const;

    // Sends a signal to the portal's wlr backend (SIGSTOP makes a portal that does not
    // answer, SIGCONT lets it go on). Only with Portal::Answering.
    void SignalPortalBackend(int signal);

    // What the session's processes have printed so far, for failure messages.
    std::string Log() const;
    // The tests' connection to Xwayland broke, and the process is about to end: prints the
    // log, stops the session and removes its files.
    void ConnectionLost();

private:
    void Prepare();
    void StartSway();
    void OpenXwayland();
    void StartPortal();
    void Shutdown();

    // A process of the session, as its user, in a process group of its own.
    ProcessSetup SessionProcess(std::vector<std::string> arguments, std::vector<std::string> environment,
        const std::string& log) const;
    // Runs a short program of the session to its end; its output goes to `log`. Whether it
    // exited with status 0.
    bool RunInSession(const std::vector<std::string>& arguments, const std::string& log) const;
    // Whether a name has an owner on the session bus.
    bool BusNameOwned(const std::string& name) const;
    // The session's environment without the Qt and display overrides of ClientEnvironment.
    std::vector<std::string> SessionEnvironment() const;

    Options options_;
    std::optional<Account> account_;
    TempDir directory_;
    gdi::Bitmap background_;
    std::optional<ChildProcess> xvfb_;
    std::string xvfbName_;
    std::optional<ChildProcess> session_; // dbus-run-session and sway under it
    std::optional<ChildProcess> pipewire_;
    std::optional<ChildProcess> portalBackend_;
    std::optional<ChildProcess> portal_;
    // Set from sway's own environment once it runs.
    std::string waylandDisplay_;
    std::string xwaylandName_;
    std::string swaySocket_;
    std::string busAddress_;
    DisplayConnection xwayland_;
};

} // namespace e2e
