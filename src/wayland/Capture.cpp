#include "Capture.h"

#include <memory>

namespace lupix::wayland {

QImage ScreenPicture(raster::Bitmap screen)
{
    auto owned = std::make_unique<raster::Bitmap>(std::move(screen));
    QImage picture(
        owned->ScanLine(0), owned->Width(), owned->Height(), static_cast<qsizetype>(owned->RowBytes()),
        QImage::Format_RGB32, [](void* bitmap) { delete static_cast<raster::Bitmap*>(bitmap); }, owned.get());
    // Made, the picture owns the bitmap and deletes it with its last copy.
    if (!picture.isNull())
        owned.release();
    return picture;
}

} // namespace lupix::wayland
