#pragma once

#include <QFont>
#include <QPalette>

class QColor;
class QWidget;

namespace lupix::widgets {

// Sizes of the windows' design in pixels at 96 dots per inch.
constexpr int PointsToPixels(int points) { return (points * 96 + 36) / 72; }
// The design's 8-point window font.
inline constexpr int kWindowFontPixels = PointsToPixels(8);
static_assert(kWindowFontPixels == 11);

enum class FontStyle { Regular, Bold, Underlined };

// A font of the windows' design, sized in pixels so that the layout holds on any display: the
// design's "MS Sans Serif" and "Arial" both map to the metric-compatible Liberation Sans.
QFont DesignFont(int pixels = kWindowFontPixels, FontStyle style = FontStyle::Regular);

// Gives the widget's text, in `role`, the colour while the widget is enabled; a disabled
// widget keeps the style's greyed text.
void SetTextColour(QWidget& widget, const QColor& colour, QPalette::ColorRole role = QPalette::WindowText);

} // namespace lupix::widgets
