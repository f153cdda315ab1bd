#include "PermaWindow.h"

#include "QtBitmap.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace desktop {

PermaWindow::PermaWindow(gdi::ColorRef keyColor)
    // Unmanaged: a window manager's frame would outlive an unmap by however long the manager
    // takes to notice, and the next snapshot would catch the old lens in it.
    : QWidget(nullptr,
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , key_(qRgb(keyColor.red, keyColor.green, keyColor.blue))
{
    setWindowTitle(QStringLiteral("Lupix PermaMode"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
}

void PermaWindow::ShowPicture(const gdi::Rect& place, const gdi::Bitmap& picture)
{
    picture_ = ToQImage(picture);
    const QBitmap visible = QBitmap::fromImage(picture_.createMaskFromColor(key_, Qt::MaskInColor));
    const QRegion shape(visible);
    if (shape.isEmpty()) {
        // An empty mask would mean no mask at all: a square of the key colour.
        hide();
        return;
    }
    setMask(shape);
    setGeometry(place.left, place.top, picture_.width(), picture_.height());
    show();
    raise();
    activateWindow();
    update();
}

void PermaWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void PermaWindow::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void PermaWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && onClick)
        onClick();
}

} // namespace desktop
