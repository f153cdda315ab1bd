#pragma once

#include <optional>
#include <string>

namespace lupix::x11 {

// Why Lupix cannot run on this session's display, in one sentence; nothing when an X display
// answers. Lupix needs X11: the pointer grab, the screen capture and the see-through windows
// all go through it.
std::optional<std::string> DisplayProblem();

// Makes Qt use X11, also in a Wayland session. Qt's scaling (Xft.dpi, QT_SCALE_FACTOR) stays
// as the desktop sets it: the windows follow it, while the lens works in the screen's device
// pixels, which it takes from X directly. Must run before the application object exists.
void PrepareQtEnvironment();

} // namespace lupix::x11
