#pragma once

#include "XTypes.h"
#include "raster/Geometry.h"

namespace e2e {

// A small window of the test's own at the bottom of the stack that looks like the desktop
// (it shows the root's background) and notes the mouse buttons pressed on it: it tells
// whether a click reached the desktop below a window of the program. Given the keyboard, it
// notes key presses too.
class ProbeWindow {
public:
    ProbeWindow(Display* display, const lupix::raster::Rect& place);
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;
    ~ProbeWindow();

    WindowId Id() const { return window_; }
    // Whether a button press has arrived since the last call (reads pending events).
    bool Pressed();
    // Whether a key press has arrived since the last call.
    bool KeyPressed();
    // Takes the keyboard, as the window a user types in.
    void Focus();

private:
    // Whether an event of `mask` has arrived since the last call (reads pending events).
    bool Arrived(long mask);

    Display* display_;
    WindowId window_;
};

} // namespace e2e
