#pragma once

#include <optional>
#include <string>

namespace lupix::shell {

// Why Lupix cannot run on this session's display, in one sentence; nothing when an X display
// answers. Lupix needs X11: the pointer grab, the screen capture and the see-through windows
// all go through it.
std::optional<std::string> DisplayProblem();

// Makes Qt use X11 and device pixels: the lens must never be resampled by Qt's high-DPI
// scaling. Must run before the application object exists.
void PrepareQtEnvironment();

} // namespace lupix::shell
