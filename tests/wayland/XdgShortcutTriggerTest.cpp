// Key combinations as XDG shortcut triggers: modifier names and their order, keysym names, the
// keypad, and keys no shortcut can be made of.
#include "wayland/XdgShortcutTrigger.h"

#include <gtest/gtest.h>

namespace {

// One key combination and the exact trigger text it must give. An empty trigger is an expected
// result as well: no shortcut can be made of that combination.
struct TriggerCase {
    const char* name;
    QKeyCombination combination;
    const char* trigger;
};

// Modifiers come out as CTRL, ALT, SHIFT, LOGO, in whatever order a row combines them.
// KeypadModifier adds no word of its own but changes the key's name: Ctrl with 5 gives CTRL+5,
// Ctrl with the keypad's 7 gives CTRL+KP_7.
const TriggerCase triggerCases[] = {
    { "a letter by its lower-case keysym", Qt::ControlModifier | Qt::AltModifier | Qt::Key_Z, "CTRL+ALT+z" },
    { "Shift leaves the letter lower case", Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_A, "CTRL+SHIFT+a" },
    { "Meta is the logo key", Qt::MetaModifier | Qt::Key_L, "LOGO+l" },
    { "every modifier, in one order",
        Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::Key_X,
        "CTRL+ALT+SHIFT+LOGO+x" },
    { "a function key alone", QKeyCombination(Qt::Key_F12), "F12" },
    { "the last function key", QKeyCombination(Qt::Key_F35), "F35" },
    { "a digit", Qt::ControlModifier | Qt::Key_5, "CTRL+5" },
    { "the space bar", Qt::AltModifier | Qt::Key_Space, "ALT+space" },
    { "page up by its keysym", Qt::ControlModifier | Qt::Key_PageUp, "CTRL+Prior" },
    { "a punctuation key", Qt::ControlModifier | Qt::Key_Minus, "CTRL+minus" },
    { "print screen", QKeyCombination(Qt::Key_Print), "Print" },
    { "a keypad digit", Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_7, "CTRL+KP_7" },
    { "the keypad's plus", Qt::KeypadModifier | Qt::Key_Plus, "KP_Add" },
    { "the keypad's Enter", Qt::KeypadModifier | Qt::Key_Enter, "KP_Enter" },
    { "a modifier alone", Qt::ControlModifier | Qt::Key_Control, "" },
    { "an unknown key", QKeyCombination(Qt::Key_unknown), "" },
    { "a key without an xkb name here", Qt::ControlModifier | Qt::Key_Eacute, "" },
};

TEST(XdgShortcutTrigger, NamesModifiersAndKeyTheXdgWay)
{
    for (const TriggerCase& c : triggerCases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.name);
        // The std::string on the left makes this a comparison of text, not of pointers.
        EXPECT_EQ(lupix::wayland::XdgShortcutTrigger(c.combination).toStdString(), c.trigger);
    }
}

} // namespace
