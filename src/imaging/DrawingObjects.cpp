/*
 * Defines the shared brush, pen and transfer state; until PlgBltAvailable is set, three-argument
 * RotateBitmap copies unturned.
 */
#include "DrawingObjects.h"

namespace lupix::imaging {

raster::Brush NullBrush = raster::GetStockObject(raster::NULL_BRUSH);
raster::Pen BlackPen = raster::GetStockObject(raster::BLACK_PEN);
PlgBltFunction PlgBltProc = nullptr;
bool PlgBltAvailable = false;

} // namespace lupix::imaging
