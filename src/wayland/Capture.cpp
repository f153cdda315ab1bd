/*
 * Moves a composed screen bitmap to the heap and hands it to the picture.
 */
#include "Capture.h"

namespace lupix::wayland {

QImage ScreenPicture(raster::Bitmap screen)
{
    auto owned = std::make_unique<raster::Bitmap>(std::move(screen));
    // Read before the call, as moving `owned` leaves it null.
    uchar* pixels = owned->ScanLine(0);
    const int width = owned->Width();
    const int height = owned->Height();
    const auto rowBytes = static_cast<qsizetype>(owned->RowBytes());
    return PictureTakingOver(std::move(owned), pixels, width, height, rowBytes);
}

} // namespace lupix::wayland
