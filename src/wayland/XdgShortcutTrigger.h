#pragma once

#include <QKeyCombination>
#include <QString>

namespace lupix::wayland {

// `combination` as a desktop shortcut trigger in the XDG shortcuts format: the modifiers among
// CTRL, ALT, SHIFT and LOGO, then the key's xkb keysym name, joined by '+' ("CTRL+ALT+z").
// Letters are named by their lower-case keysym, the key's own, whatever Shift does to it.
// Empty when the key is not one a shortcut can be made of (a modifier alone, an unnamed key).
QString XdgShortcutTrigger(QKeyCombination combination);

} // namespace lupix::wayland
