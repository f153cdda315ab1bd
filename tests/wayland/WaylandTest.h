#pragma once

#include "DesktopTest.h"
#include "ScreenChecks.h"
#include "WaylandSession.h"

#include <optional>
#include <string>

namespace e2e {

// The session of this kind that the tests of this run share (see Main.cpp): started when a
// test first asks for it; one of another kind is stopped first, so one runs at a time.
// Throws std::runtime_error when it does not start.
WaylandSession& SharedSession(Portal portal, int monitors = 1);
WaylandSession& SharedSession(const WaylandSession::Options& options);

inline constexpr lupix::raster::Point kMessageBoxPlace { 500, 100 };

// A test of what only a sway session shows (its portal's faults, its outputs, its window
// placement): Lupix in the shared session of its kind.
class WaylandTest : public DesktopTest {
protected:
    explicit WaylandTest(Portal portal = Portal::Answering, int monitors = 1);
    explicit WaylandTest(WaylandSession::Options options);
    TestDesktop& StartDesktop() override;
    void SetUp() override;

    // Moves the message box's frame to kMessageBoxPlace, as the main window's, and gives the
    // box there; nothing when no box is up.
    std::optional<WindowInfo> PlaceMessageBox();
    // The text of the message box that is up, as the box gives it when it is selected with
    // a click on it and Ctrl+A; when nothing comes, why, in brackets.
    std::string MessageBoxText();
    // Whether sway floats the main window.
    bool MainWindowFloats() const { return session->MainWindowFloats(); }

    WaylandSession* session = nullptr;

private:
    WaylandSession::Options options_;
};

} // namespace e2e
