/*
 * Copies a bitmap pixel by pixel into a new QImage that shares no memory with it.
 */
#include "QtBitmap.h"

namespace desktop {

QImage ToQImage(const gdi::Bitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const gdi::ColorRef colour = bitmap.PixelColor(x, y);
            // qRgb sets alpha to 255, as Format_RGB32 expects.
            row[x] = qRgb(colour.red, colour.green, colour.blue);
        }
    }
    return image;
}

} // namespace desktop
