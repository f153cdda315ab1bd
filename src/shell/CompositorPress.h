#pragma once

#include "X11Desktop.h"
#include "platform/wayland/Capture.h"

#include <functional>

namespace lupix::shell {

// A press in a Wayland session: the compositor's picture of the screen is asked for first, and
// the drag starts only once it has arrived, at wherever the pointer is then. The window thread
// goes on meanwhile. When no picture comes (no screenshot service, a refusal, no answer in
// time) a message box says why, and nothing is held: no lens, no grab, the pointer shown.
class CompositorPress {
public:
    CompositorPress(wayland::ScreenCapture& capture, X11Desktop& desktop);

    // Asks for the picture; `start` runs once the desktop has taken it as the snapshot.
    void Begin(std::function<void()> start);
    bool Waiting() const { return waiting_; }

private:
    void Ask();
    void Answered(wayland::CaptureResult result);

    wayland::ScreenCapture& capture_;
    X11Desktop& desktop_;
    std::function<void()> start_;
    bool waiting_ = false;
    int attempts_ = 0;
};

} // namespace lupix::shell
