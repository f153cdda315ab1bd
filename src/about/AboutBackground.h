#pragma once

#include "raster/Bitmap.h"
#include "raster/Color.h"

namespace lupix::about {

// The about window's size and its see-through colour: navy pixels of its picture are not
// shown, which gives the window its rounded shape.
inline constexpr int kAboutWidth = 434;
inline constexpr int kAboutHeight = 331;
inline constexpr raster::ColorRef kAboutKeyColor { 0, 0, 128 };
// The dark rim under the panel's lower and right edge.
inline constexpr raster::ColorRef kButtonShadowColor { 160, 160, 160 };

// Paints the about window's background into `picture`, made kAboutWidth x kAboutHeight:
// navy everywhere, a shadow round rectangle one pixel down and right of the panel, and the
// panel itself, a round rectangle filled through GradientFillProc from (255, 221, 187) along
// its top to (255, 251, 240) along its bottom (white without the gradient module).
// At a `scale` other than 1 every length is that many times as long, rounded to whole
// pixels: the same picture drawn for a screen of that many device pixels per unit.
void PaintAboutBackground(raster::Bitmap& picture, double scale = 1.0);

} // namespace lupix::about
