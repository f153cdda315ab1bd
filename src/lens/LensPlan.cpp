/*
 * Works out once per settings change what a lens at the origin needs, so Prepare must run before
 * the getters or ShapeOn are used.
 */
#include "LensPlan.h"

#include "LensGeometry.h"
#include "imaging/ImageOperations.h"

namespace lupix::lens {

bool LensPlan::Prepare(const LensSettings& settings)
{
    if (ready_ && settings == madeFor_)
        return drawable_;
    madeFor_ = settings;
    // The helpers below divide by the zoom's numerator, so a zero must stop here.
    drawable_ = settings.LensSize != 0 && ZoomNumOf(settings) != 0 && ZoomDenOf(settings) != 0;
    sourceOffset_ = 0;
    sourceSize_ = 0;
    gridDivisor_ = 0;
    shape_ = raster::Region {};
    outline_ = raster::Region {};
    if (drawable_) {
        // At the origin the source square starts at minus its offset, which fits an int.
        const SourceSquare source = SourceSquareAt(settings, {});
        // Size 100 at zoom 2/1 starts at -25, giving an offset of 25 to subtract from any centre.
        sourceOffset_ = -std::int64_t { source.origin.x };
        sourceSize_ = source.size;
        gridDivisor_ = lens::GridDivisor(settings);
        const raster::Rect square { 0, 0, settings.LensSize, settings.LensSize };
        shape_ = LensShape(settings, square);
        outline_ = imaging::ShapeOutlineRgn(square, ShapeIndexOf(settings));
    }
    ready_ = true;
    return drawable_;
}

raster::Region LensPlan::ShapeOn(const raster::Rect& square) const { return LensShape(madeFor_, square); }

} // namespace lupix::lens
