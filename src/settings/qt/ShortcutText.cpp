/*
 * Parses the text with Qt and judges the single combination by its key alone, so unknown keys,
 * bare modifiers and lock keys are refused.
 */
#include "ShortcutText.h"

#include <QKeySequence>

namespace lupix::settings {

bool ShortcutTextValid(const std::string& text)
{
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
    // Empty text gives a count of 0, so this also keeps sequence[0] in range.
    if (sequence.count() != 1)
        return false;
    switch (sequence[0].key()) {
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
        return false;
    default:
        return true;
    }
}

} // namespace lupix::settings
