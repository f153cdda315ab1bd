#include "InputStandIn.h"

#include <QCoreApplication>
#include <QEvent>

namespace lupix::widgets {

InputStandIn::InputStandIn(QWidget& forwardTo)
    : QWidget(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)
    , forwardTo_(forwardTo)
{
    setWindowTitle(QStringLiteral("Lupix input"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    // Above and left of every monitor.
    setGeometry(-100, -100, 1, 1);
}

bool InputStandIn::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        QCoreApplication::sendEvent(&forwardTo_, event);
        return true;
    default:
        return QWidget::event(event);
    }
}

} // namespace lupix::widgets
