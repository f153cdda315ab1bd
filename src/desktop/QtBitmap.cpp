#include "QtBitmap.h"

#include <cstring>

namespace lupix::desktop {

QImage ToQImage(const raster::Bitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const raster::ColorRef colour = bitmap.PixelColor(x, y);
            row[x] = qRgb(colour.red, colour.green, colour.blue);
        }
    }
    return image;
}

raster::Bitmap FromQImage(const QImage& image)
{
    // 0xffRRGGBB words: blue, green, red, unused in memory on a little-endian machine, as the
    // screen's pixels.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    raster::Bitmap bitmap(pixels.width(), pixels.height(), raster::PixelFormat::Bgrx32);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), pixels.constScanLine(y), static_cast<std::size_t>(pixels.width()) * 4);
    return bitmap;
}

} // namespace lupix::desktop
