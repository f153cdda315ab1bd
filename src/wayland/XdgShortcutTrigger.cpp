/*
 * Turns a Qt key combination into trigger text in two steps: the key is named first, since without
 * a name there is no trigger at all, and the modifiers are then put before it in a fixed order.
 * The keypad modifier is not written as a modifier; it chooses which of a key's names is used.
 * Digits, letters and F-keys are named by arithmetic on Qt's key codes, the rest from a table.
 */
#include "XdgShortcutTrigger.h"

#include <array>

namespace lupix::wayland {

namespace {

// Half of the table's lookup key: Key_Plus has a row for each pad, "plus" and "KP_Add".
enum class Pad { Main, Keypad };

struct KeyName {
    Qt::Key key;
    Pad pad;
    const char* keysym;
};

// Keys whose keysym name is not the key's own character; Qt reports the keypad's keys as the
// main ones with KeypadModifier. Letters, digits and F-keys are worked out below.
constexpr std::array kKeyNames {
    KeyName { Qt::Key_Space, Pad::Main, "space" },
    KeyName { Qt::Key_Return, Pad::Main, "Return" },
    KeyName { Qt::Key_Escape, Pad::Main, "Escape" },
    KeyName { Qt::Key_Tab, Pad::Main, "Tab" },
    KeyName { Qt::Key_Backspace, Pad::Main, "BackSpace" },
    KeyName { Qt::Key_Insert, Pad::Main, "Insert" },
    KeyName { Qt::Key_Delete, Pad::Main, "Delete" },
    KeyName { Qt::Key_Home, Pad::Main, "Home" },
    KeyName { Qt::Key_End, Pad::Main, "End" },
    KeyName { Qt::Key_PageUp, Pad::Main, "Prior" },
    KeyName { Qt::Key_PageDown, Pad::Main, "Next" },
    KeyName { Qt::Key_Left, Pad::Main, "Left" },
    KeyName { Qt::Key_Up, Pad::Main, "Up" },
    KeyName { Qt::Key_Right, Pad::Main, "Right" },
    KeyName { Qt::Key_Down, Pad::Main, "Down" },
    KeyName { Qt::Key_Print, Pad::Main, "Print" },
    KeyName { Qt::Key_Pause, Pad::Main, "Pause" },
    KeyName { Qt::Key_ScrollLock, Pad::Main, "Scroll_Lock" },
    KeyName { Qt::Key_Menu, Pad::Main, "Menu" },
    KeyName { Qt::Key_Minus, Pad::Main, "minus" },
    KeyName { Qt::Key_Plus, Pad::Main, "plus" },
    KeyName { Qt::Key_Equal, Pad::Main, "equal" },
    KeyName { Qt::Key_Comma, Pad::Main, "comma" },
    KeyName { Qt::Key_Period, Pad::Main, "period" },
    KeyName { Qt::Key_Slash, Pad::Main, "slash" },
    KeyName { Qt::Key_Backslash, Pad::Main, "backslash" },
    KeyName { Qt::Key_Semicolon, Pad::Main, "semicolon" },
    KeyName { Qt::Key_Apostrophe, Pad::Main, "apostrophe" },
    KeyName { Qt::Key_QuoteLeft, Pad::Main, "grave" },
    KeyName { Qt::Key_BracketLeft, Pad::Main, "bracketleft" },
    KeyName { Qt::Key_BracketRight, Pad::Main, "bracketright" },
    KeyName { Qt::Key_Asterisk, Pad::Main, "asterisk" },
    KeyName { Qt::Key_Plus, Pad::Keypad, "KP_Add" },
    KeyName { Qt::Key_Minus, Pad::Keypad, "KP_Subtract" },
    KeyName { Qt::Key_Asterisk, Pad::Keypad, "KP_Multiply" },
    KeyName { Qt::Key_Slash, Pad::Keypad, "KP_Divide" },
    KeyName { Qt::Key_Period, Pad::Keypad, "KP_Decimal" },
    KeyName { Qt::Key_Enter, Pad::Keypad, "KP_Enter" },
};

// Empty when the key has no name on that pad: Key_Return is named on the main pad only, Key_Enter
// on the keypad only.
QString KeysymName(Qt::Key key, Pad pad)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (pad == Pad::Keypad ? QStringLiteral("KP_") : QString()) + QString::number(key - Qt::Key_0);
    // Qt's letter codes are the upper-case ones, so the offset is added to 'a': Key_Z lies 25 past
    // Key_A and gives "z".
    if (pad == Pad::Main && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QLatin1Char(static_cast<char>('a' + (key - Qt::Key_A))));
    // Key_F12 lies 11 past Key_F1, hence the 1 added for "F12".
    if (pad == Pad::Main && key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    for (const KeyName& name : kKeyNames) {
        // Both must match: Key_Home with the keypad modifier finds no row, and so makes no
        // trigger.
        if (name.key == key && name.pad == pad)
            return QString::fromLatin1(name.keysym);
    }
    return {};
}

} // namespace

QString XdgShortcutTrigger(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const QString key = KeysymName(combination.key(), modifiers.testFlag(Qt::KeypadModifier) ? Pad::Keypad : Pad::Main);
    if (key.isEmpty())
        return {};
    QString trigger;
    if (modifiers.testFlag(Qt::ControlModifier))
        trigger += QStringLiteral("CTRL+");
    if (modifiers.testFlag(Qt::AltModifier))
        trigger += QStringLiteral("ALT+");
    if (modifiers.testFlag(Qt::ShiftModifier))
        trigger += QStringLiteral("SHIFT+");
    // Qt's Meta is the Super (Windows) key on Linux: xkb's LOGO modifier.
    if (modifiers.testFlag(Qt::MetaModifier))
        trigger += QStringLiteral("LOGO+");
    // Control, Shift and the keypad's 5 give "CTRL+SHIFT+KP_5".
    return trigger + key;
}

} // namespace lupix::wayland
