#pragma once

#include "lens/LensControl.h"

#include <Qt>

#include <optional>

namespace lupix::shell {

// The control a key stands for while the lens is up: + and - (with or without Shift, on the
// keypad too) step the zoom, S, G, F and I toggle smooth, grid, frame and invert, 1 to 3 are the
// presets, and Esc ends the lens. Nothing for other keys.
inline std::optional<LensControl> LensControlOfKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return LensControl::ZoomIn;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return LensControl::ZoomOut;
    case Qt::Key_S:
        return LensControl::Smooth;
    case Qt::Key_G:
        return LensControl::Grid;
    case Qt::Key_F:
        return LensControl::Frame;
    case Qt::Key_I:
        return LensControl::Invert;
    case Qt::Key_1:
        return LensControl::Preset1;
    case Qt::Key_2:
        return LensControl::Preset2;
    case Qt::Key_3:
        return LensControl::Preset3;
    case Qt::Key_Escape:
        return LensControl::End;
    default:
        return std::nullopt;
    }
}

} // namespace lupix::shell
