/*
 * Paints the about picture in layers, each over the one before: the key colour, the shadow, then a
 * gradient clipped to the panel's outline. One canvas on the new bitmap carries the selected brush
 * and clip from call to call, so the order of the calls decides what shows.
 */
#include "AboutBackground.h"

#include "modules/GradientFillLoader.h"
#include "raster/Gdi.h"

#include <algorithm>
#include <cmath>

namespace lupix::about {

namespace {

// Never below 1, so a small scale cannot give an empty bitmap or lose the shadow's offset.
int Scaled(int length, double scale) { return std::max(1, static_cast<int>(std::lround(length * scale))); }

} // namespace

void PaintAboutBackground(raster::Bitmap& picture, double scale)
{
    const int W = Scaled(kAboutWidth, scale);
    const int H = Scaled(kAboutHeight, scale);
    // The shadow's offset and the corners' diameter.
    const int offset = Scaled(1, scale);
    const int corner = Scaled(30, scale);
    picture = raster::Bitmap(W, H, raster::PixelFormat::Bgrx32);
    raster::Surface canvas(picture);

    // Navy everywhere; the black outline of the rectangle falls outside the picture.
    raster::SelectObject(canvas, raster::Brush { raster::Brush::Style::Solid, kAboutKeyColor });
    raster::Rectangle(canvas, -1, -1, W + 1, H + 1);
    raster::SelectObject(canvas, raster::Brush { raster::Brush::Style::Solid, kButtonShadowColor });
    raster::RoundRect(canvas, offset, offset, W, H, corner, corner);

    raster::Region panel = raster::CreateRoundRectRgn(0, 0, W - offset, H - offset, corner, corner);
    // The gradient fills a plain rectangle; this clip gives it the round corners.
    raster::SelectClipRgn(canvas, &panel);
    const raster::TriVertex vertices[2] = {
        { 0, 0, 0xFFFF, 0xDDDD, 0xBBBB, 0 },
        { W, H, 0xFFFF, 0xFBFB, 0xF0F0, 0 },
    };
    const raster::GradientRect mesh { 1, 0 };
    modules::GradientFillProc(canvas, vertices, 2, &mesh, 1, raster::GRADIENT_FILL_RECT_V);
    raster::SelectClipRgn(canvas, nullptr);
    raster::DeleteObject(panel);
}

} // namespace lupix::about
