#pragma once

#include <QKeyEvent>

namespace lupix::widgets {

// The key code the handlers expect for a Qt key: Enter 13, F1 to F24 from 112, letters and
// digits as their upper-case character; 0 for keys the handlers never look at.
inline int VirtualKeyCode(int qtKey)
{
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return 13;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    return 0;
}

} // namespace lupix::widgets
