#include "AboutBackground.h"

#include "modules/GradientFillLoader.h"
#include "raster/Gdi.h"

#include <algorithm>
#include <cmath>

namespace lupix {

namespace {

int Scaled(int length, double scale) { return std::max(1, static_cast<int>(std::lround(length * scale))); }

} // namespace

void PaintAboutBackground(gdi::Bitmap& picture, double scale)
{
    const int W = Scaled(kAboutWidth, scale);
    const int H = Scaled(kAboutHeight, scale);
    // The shadow's offset and the corners' diameter.
    const int offset = Scaled(1, scale);
    const int corner = Scaled(30, scale);
    picture = gdi::Bitmap(W, H, gdi::PixelFormat::Bgrx32);
    gdi::Surface canvas(picture);

    // Navy everywhere; the black outline of the rectangle falls outside the picture.
    gdi::SelectObject(canvas, gdi::Brush { gdi::Brush::Style::Solid, kAboutKeyColor });
    gdi::Rectangle(canvas, -1, -1, W + 1, H + 1);
    gdi::SelectObject(canvas, gdi::Brush { gdi::Brush::Style::Solid, kButtonShadowColor });
    gdi::RoundRect(canvas, offset, offset, W, H, corner, corner);

    gdi::Region panel = gdi::CreateRoundRectRgn(0, 0, W - offset, H - offset, corner, corner);
    gdi::SelectClipRgn(canvas, &panel);
    const gdi::TriVertex vertices[2] = {
        { 0, 0, 0xFFFF, 0xDDDD, 0xBBBB, 0 },
        { W, H, 0xFFFF, 0xFBFB, 0xF0F0, 0 },
    };
    const gdi::GradientRect mesh { 1, 0 };
    GradientFillProc(canvas, vertices, 2, &mesh, 1, gdi::GRADIENT_FILL_RECT_V);
    gdi::SelectClipRgn(canvas, nullptr);
    gdi::DeleteObject(panel);
}

} // namespace lupix
