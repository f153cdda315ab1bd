#include "DesignLook.h"

#include <QColor>
#include <QWidget>

namespace lupix::widgets {

QFont DesignFont(int pixels, FontStyle style)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(style == FontStyle::Bold);
    font.setUnderline(style == FontStyle::Underlined);
    return font;
}

void SetTextColour(QWidget& widget, const QColor& colour, QPalette::ColorRole role)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget.setPalette(palette);
}

} // namespace lupix::widgets
