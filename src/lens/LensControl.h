#pragma once

namespace lupix::lens {

// What a presenter can change while the lens is up, from the wheel or the keyboard, without
// letting go of it.
enum class LensControl {
    // The next larger or smaller zoom of the menu's, stopping at either end.
    ZoomIn,
    ZoomOut,
    // The size by about a tenth, at least one pixel, within what the size field accepts.
    Grow,
    Shrink,
    // The menu's toggles.
    Smooth,
    Grid,
    Frame,
    Invert,
    Spotlight,
    // The three preset labels.
    Preset1,
    Preset2,
    Preset3,
    // Takes the lens away at once and gives the screen back, leaving nothing on it.
    End,
};

} // namespace lupix::lens
