#pragma once

#include "platform/gdi/Gdi.h"

// Drawing objects that start-up obtains once and the image operations only read afterwards.
namespace lupix {

// The parallelogram transfer, as start-up finds it at run time (it may be missing).
using PlgBltFunction = bool (*)(gdi::Surface& destination, const gdi::Point points[3], const gdi::Bitmap& source,
                                int sourceX, int sourceY, int width, int height, const gdi::Bitmap* mask, int maskX,
                                int maskY);

// The stock hollow brush and black pen.
extern gdi::Brush NullBrush;
extern gdi::Pen BlackPen;
// Null and false until start-up has found the transfer.
extern PlgBltFunction PlgBltProc;
extern bool PlgBltAvailable;

} // namespace lupix
