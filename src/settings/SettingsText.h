#pragma once

#include "RememberedState.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lupix::settings {

// Remembered settings as a settings file holds them: one text per key, with the keys and the
// texts below. Every value has its own key, so that a wrong value costs that value only.
//
//     Zoom              0.25 0.5 1 1.5 2 3 4 8 16 32 64 (the zoom menu's captions)
//     Size              what the size field takes: 1 to 999
//     Shape             square circle roundsquare diamond
//     Smooth Frame Grid Spotlight InvertColors Grayscale FlipHorizontally FlipVertically PermaMode
//                       true false (Spotlight may be missing: false)
//     Rotation          none clockwise counterclockwise
//     Shortcut          a key combination in Qt's portable text; empty or missing: the default
//     WindowLeft WindowTop
//                       the main window frame's corner, each -32768 to 32767 (X's range)
//
// Words are read in any letter case and written in lower case.
using KeyText = std::pair<std::string, std::string>;
using SettingsText = std::vector<KeyText>;

// Whether a non-empty text names a key combination this program can take as its shortcut.
// The check belongs to whoever knows the keyboard.
using ShortcutCheck = std::function<bool(const std::string& text)>;

struct SettingsReading {
    // The values read, and the defaults in place of those that were wrong or missing.
    RememberedState state;
    // What was wrong, in the file's order: "Zoom=7" for a value that is not allowed or a key
    // that means nothing here, then "Grid (missing)" for each key that should be there.
    std::vector<std::string> ignored;
};

SettingsReading ReadSettingsText(const SettingsText& text, const ShortcutCheck& shortcutValid);

// Every key, in the order of the table above. A state without a place writes none.
SettingsText WriteSettingsText(const RememberedState& state);

// The one line that says what a settings file held that was ignored, e.g.
// "lupix: ignored settings in /home/ann/.config/Lupix/Lupix.conf: Zoom=7, Shape=hexagon".
// Control characters show as '?' and long values are cut, so that it stays one short line.
std::string IgnoredSettingsLine(const std::string& path, const std::vector<std::string>& ignored);

} // namespace lupix::settings
