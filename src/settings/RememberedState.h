#pragma once

#include "lens/LensSettings.h"

#include <optional>
#include <string>

namespace lupix::settings {

// The main window's place: the top-left corner of its frame, in the desktop's coordinates.
struct WindowPlace {
    int x = 0;
    int y = 0;

    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Everything Remember Settings keeps from one run to the next.
struct RememberedState {
    lens::LensSettings lens;
    // The global shortcut as Qt's portable text, e.g. "Ctrl+Alt+M"; empty: the default one.
    std::string shortcut;
    // Nothing: the window's place as designed.
    std::optional<WindowPlace> place;

    friend bool operator==(const RememberedState&, const RememberedState&) = default;
};

} // namespace lupix::settings
