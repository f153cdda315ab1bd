#pragma once

#include "ChildProcess.h"
#include "ScreenCompare.h"
#include "TempDir.h"
#include "TestDesktop.h"
#include "XDisplay.h"
#include "raster/Bitmap.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What the tests' Wayland sessions have in common: a compositor nested in a private Xvfb of
// the output's size, which takes xdotool's pointer and keys; the session's folder (under
// $TMPDIR or /tmp, 0755) with its user's runtime directory and home (0700), removed with all
// in it; the session's user; and the tests' own connection to its Xwayland, where the program's
// windows are. When the tests run as root the session and its clients run as the system user
// `lupix-wayland`, otherwise as the tests' own user.
class NestedSession : public TestDesktop {
public:
    NestedSession(const NestedSession&) = delete;
    NestedSession& operator=(const NestedSession&) = delete;

    std::vector<std::string> ClientEnvironment(const std::vector<std::string>& changes = {}) const override;
    std::optional<Account> ClientAccount() const override { return account_; }

    lupix::raster::Rect Output() const override { return { 0, 0, width_, height_ }; }
    // What the output shows when no window is on it.
    const lupix::raster::Bitmap& Background() const override { return background_; }

    // The tests' own connection to the session's Xwayland.
    Display* Connection() const override { return xwayland_.get(); }
    const std::string& XwaylandDisplayName() const { return xwaylandName_; }
    // The Xvfb that the compositor runs in, and the environment of xdotool on it.
    const std::string& XvfbName() const { return xvfbName_; }
    std::vector<std::string> InputEnvironment() const override;

    // Xwayland knows nothing of the pointer that the compositor draws, and the compositor
    // shows no program the screen live: the lens window holds the whole output.
    bool ShowsPointerHiding() const override { return false; }
    bool LensCoversScreen() const override { return true; }
    // The window with its title bar, border or shadow, whichever the compositor draws.
    lupix::raster::Rect FrameOf(const WindowInfo& window) const override;

    // What the session's processes have printed so far, for failure messages.
    std::string Log() const override;
    // The tests' connection to Xwayland broke, and the process is about to end: prints the
    // log, stops the session and removes its files.
    void ConnectionLost();

protected:
    // How long each piece of the session may take to start: well under a second on an idle
    // machine, many times that on a loaded one with other test suites beside it.
    static constexpr std::chrono::milliseconds kStartPatience { 30'000 };

    // `logs` name the files in the session's folder that Log gathers. Makes the session's
    // user if need be, and its folder, runtime directory and home.
    NestedSession(int width, int height, const std::string& folderPrefix, std::vector<std::string> logs);
    ~NestedSession() override = default;

    // Runs the steps of the session's start. When one throws, stops what was started (no
    // destructor runs for a half-made session) and throws std::runtime_error with the reason
    // and the session's logs.
    void StartOrStop(const std::function<void()>& steps);
    // Starts the Xvfb.
    void StartXvfb();
    // Lets the tests into Xwayland on `name` (run as root, by name with xhost, since Xwayland
    // lets in the session's user alone), connects to it, and has a broken connection stop the
    // session. From here on the session's environment names it as DISPLAY.
    void ConnectToXwayland(const std::string& name);
    // Writes the test picture of the output's size to the session's folder as a PPM file,
    // readable by the session's user; returns it.
    lupix::raster::Bitmap WriteBackgroundPicture(const std::string& name) const;
    void SetBackground(lupix::raster::Bitmap background) { background_ = std::move(background); }

    // The environment that every process of the session starts from: PATH, the user's home
    // and runtime directory, a UTF-8 locale, XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP set
    // to `desktop`, no accessibility bus and the sanitizers' options, plus `more`.
    std::vector<std::string> BaseEnvironment(const std::string& desktop, const std::vector<std::string>& more) const;
    // The environment of the session's processes and clients.
    virtual std::vector<std::string> SessionEnvironment() const = 0;
    // A process of the session, as its user, in a process group of its own, its output in
    // `log` in the session's folder.
    ProcessSetup SessionProcess(
        std::vector<std::string> arguments, std::vector<std::string> environment, const std::string& log) const;
    // Runs a short program of the session with the session's environment to its end; its
    // output goes to `log`. Whether it exited with status 0.
    bool RunInSession(const std::vector<std::string>& arguments, const std::string& log) const;

    // Stops everything the session started: CloseXwayland, the compositor's own part, then
    // StopXvfb.
    virtual void Shutdown() = 0;
    // Forgets the connection to Xwayland (before the compositor goes).
    void CloseXwayland();
    // Stops the Xvfb (after the compositor).
    void StopXvfb();

    const TempDir& Directory() const { return directory_; }
    const std::optional<Account>& SessionUser() const { return account_; }

private:
    int width_;
    int height_;
    std::vector<std::string> logs_;
    TempDir directory_;
    std::optional<Account> account_;
    lupix::raster::Bitmap background_;
    std::optional<ChildProcess> xvfb_;
    std::string xvfbName_;
    std::string xwaylandName_;
    DisplayConnection xwayland_;
};

} // namespace e2e
