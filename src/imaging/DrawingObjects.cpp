/*
 * Defines the shared drawing globals; the stock objects are fetched during static initialisation.
 */
#include "DrawingObjects.h"

namespace lupix {

gdi::Brush NullBrush = gdi::GetStockObject(gdi::NULL_BRUSH);
gdi::Pen BlackPen = gdi::GetStockObject(gdi::BLACK_PEN);
PlgBltFunction PlgBltProc = nullptr;
bool PlgBltAvailable = false;

} // namespace lupix
