#pragma once

namespace lupix::lens {

// The keys the main window's own handlers tell apart. The desktop shell translates its
// toolkit's keys into these once; every key the handlers leave alone is Other.
enum class FormKey {
    Other,
    // Return, or Enter on the keypad.
    Enter,
    F1,
};

} // namespace lupix::lens
