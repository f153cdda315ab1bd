#pragma once

#include <QKeyCombination>

#include <string>

namespace lupix::desktop {

// A key that only modifies others (Shift, Ctrl, Super, Caps Lock...), never a shortcut's own key.
bool IsModifierKey(Qt::Key key);
// Whether a global shortcut may be `combination`: a key that is not a modifier, with Ctrl, Alt or
// Super; without one of those it would take the key from typing.
bool CanBeGlobalShortcut(QKeyCombination combination);

// Whether `text`, read as Qt's portable key text, is exactly one key combination that a global
// shortcut may be: a key that is not a modifier, with Ctrl, Alt or Super (Qt's Meta), as the
// shortcut dialog takes them. "Ctrl+Alt+M" and "Meta+Shift+Z" are; "F12", "Shift+A", "Ctrl",
// "Ctrl+A, Ctrl+B" and "Foo+A" are not.
bool ShortcutTextValid(const std::string& text);

// The combination as Qt's portable text, e.g. "Meta+Alt+Z", and back; a text to read back must
// be valid.
std::string PortableShortcutText(QKeyCombination combination);
QKeyCombination ShortcutCombination(const std::string& text);

} // namespace lupix::desktop
