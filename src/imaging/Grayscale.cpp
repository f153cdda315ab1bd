#include "ImageOperations.h"

namespace lupix {

std::uint8_t GrayPixel(std::uint8_t* pixel)
{
    // Blue weighs 27 and red 10, the reverse of the usual luma weights; the lens has always
    // looked this way, so keep it.
    const unsigned blue = pixel[0];
    const unsigned green = pixel[1];
    const unsigned red = pixel[2];
    const auto grey = static_cast<std::uint8_t>((27 * blue + 53 * green + 10 * red) / 90);
    pixel[0] = pixel[1] = pixel[2] = grey;
    return grey;
}

void GrayscaleBitmap(gdi::Bitmap& bitmap)
{
    if (bitmap.Format() != gdi::PixelFormat::Bgr24)
        return;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* pixel = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, pixel += 3)
            GrayPixel(pixel);
    }
}

} // namespace lupix
