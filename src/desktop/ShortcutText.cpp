/*
 * Shortcuts are turned from portable text into key combinations and back, and tested for global
 * use. The test and the reading parse through one helper, so a text that passes reads back as the
 * combination that was tested.
 */
#include "ShortcutText.h"

#include <QKeySequence>

#include <cassert>

namespace lupix::desktop {

namespace {

QKeySequence SequenceOf(const std::string& text)
{
    return QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
}

} // namespace

bool IsModifierKey(Qt::Key key)
{
    switch (key) {
    // Listed so that CanBeGlobalShortcut refuses a key Qt could not name.
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool CanBeGlobalShortcut(QKeyCombination combination)
{
    // Shift is left out: "Shift+A" masks to nothing and is refused, while "Ctrl+Shift+A" passes by
    // its Ctrl.
    constexpr Qt::KeyboardModifiers kCombiningModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !IsModifierKey(combination.key()) && (combination.keyboardModifiers() & kCombiningModifiers);
}

bool ShortcutTextValid(const std::string& text)
{
    const QKeySequence sequence = SequenceOf(text);
    // "Ctrl+A, Ctrl+B" counts two and fails before its first combination is looked at.
    return sequence.count() == 1 && CanBeGlobalShortcut(sequence[0]);
}

std::string PortableShortcutText(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::PortableText).toStdString();
}

QKeyCombination ShortcutCombination(const std::string& text)
{
    // The caller must keep this precondition, as the assert vanishes where NDEBUG is defined.
    assert(ShortcutTextValid(text));
    return SequenceOf(text)[0];
}

} // namespace lupix::desktop
