#pragma once

#include "XTypes.h"
#include "platform/gdi/Geometry.h"

namespace e2e {

// A small window of the test's own at the bottom of the stack that looks like the desktop
// (it shows the root's background) and notes the mouse buttons pressed on it: it tells
// whether a click reached the desktop below a window of the program.
class ProbeWindow {
public:
    ProbeWindow(Display* display, const gdi::Rect& place);
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;
    ~ProbeWindow();

    WindowId Id() const { return window_; }
    // Whether a button press has arrived since the last call (reads pending events).
    bool Pressed();

private:
    Display* display_;
    WindowId window_;
};

} // namespace e2e
