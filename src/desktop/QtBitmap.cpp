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
    // screen's pixels. The 32-bit formats pictures of the screen come in are read where they
    // lie, their alpha made opaque; any other is converted first.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const QImage::Format format = image.format();
    const bool words = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
    const QImage converted = words ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    const QImage& pixels = words ? image : converted;
    raster::Bitmap bitmap(pixels.width(), pixels.height(), raster::PixelFormat::Bgrx32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(bitmap.ScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            out[x] = in[x] | 0xff000000u;
    }
    return bitmap;
}

} // namespace lupix::desktop
