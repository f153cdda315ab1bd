#include "Transfer.h"

// The parallelogram transfer as a loadable module: the program looks it up by name at start-up,
// so that a system without it (the module or the entry point missing) is a real path.
extern "C" __attribute__((visibility("default"))) bool PlgBlt(gdi::Surface& destination, const gdi::Point points[3],
    const gdi::Bitmap& source, int sourceX, int sourceY, int width, int height, const gdi::Bitmap* mask, int maskX,
    int maskY)
{
    return gdi::PlgBlt(destination, points, source, sourceX, sourceY, width, height, mask, maskX, maskY);
}
