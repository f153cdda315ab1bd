#pragma once

#include "DisplayLayout.h"

#include <chrono>
#include <optional>

namespace lupix::wayland {

// GNOME's layout of its monitors as mutter gives it on the session bus: each logical monitor's
// place and scale, and whether the layout is in device pixels or in the session's units.
// Nothing when mutter does not answer within `patience` or answers what Lupix cannot read.
std::optional<DisplayLayout> MutterDisplayLayout(std::chrono::milliseconds patience);

} // namespace lupix::wayland
