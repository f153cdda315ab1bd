#include "Transfer.h"

// The parallelogram transfer as a loadable module: the program looks it up by name at start-up,
// so that a system without it (the module or the entry point missing) is a real path.
extern "C" __attribute__((visibility("default"))) bool PlgBlt(lupix::raster::Surface& destination,
    const lupix::raster::Point points[3], const lupix::raster::Bitmap& source, int sourceX, int sourceY, int width,
    int height, const lupix::raster::Bitmap* mask, int maskX, int maskY)
{
    return lupix::raster::PlgBlt(destination, points, source, sourceX, sourceY, width, height, mask, maskX, maskY);
}
