#pragma once

#include "lens/FormKey.h"
#include "lens/LensControl.h"
#include "lens/LensOptions.h"

#include <Qt>

#include <optional>

namespace lupix::app {

// The control a key stands for while the lens is up: + and - (with or without Shift, on the
// keypad too) step the zoom, the options' letters (S, G, F, I and D) toggle them, 1 to 3 are the
// presets, and Esc ends the lens. Nothing for other keys.
inline std::optional<lens::LensControl> LensControlOfKey(int qtKey)
{
    // Qt's codes for the letter keys are the capital letters.
    static_assert(Qt::Key_A == 'A' && Qt::Key_Z == 'Z');
    for (const lens::FlagOption& option : lens::kFlagOptions)
        if (option.key != 0 && qtKey == option.key)
            return option.control;
    switch (qtKey) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return lens::LensControl::ZoomIn;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return lens::LensControl::ZoomOut;
    case Qt::Key_1:
        return lens::LensControl::Preset1;
    case Qt::Key_2:
        return lens::LensControl::Preset2;
    case Qt::Key_3:
        return lens::LensControl::Preset3;
    case Qt::Key_Escape:
        return lens::LensControl::End;
    default:
        return std::nullopt;
    }
}

// The key the main window's handlers see for a Qt key, at any time.
inline lens::FormKey FormKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return lens::FormKey::Enter;
    case Qt::Key_F1:
        return lens::FormKey::F1;
    default:
        return lens::FormKey::Other;
    }
}

} // namespace lupix::app
