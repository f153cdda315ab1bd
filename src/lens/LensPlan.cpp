#include "LensPlan.h"

#include "LensGeometry.h"
#include "imaging/ImageOperations.h"

namespace lupix::lens {

PlanInputs PlanInputsOf(const LensSettings& settings)
{
    PlanInputs options;
    options.size = settings.LensSize;
    options.zoomNum = ZoomNumOf(settings);
    options.zoomDen = ZoomDenOf(settings);
    options.drawable = options.size != 0 && options.zoomNum != 0 && options.zoomDen != 0;
    options.shapeIndex = ShapeIndexOf(settings);
    options.rop = RasterOpOf(settings);
    options.flipX = FlipXOf(settings);
    options.flipY = FlipYOf(settings);
    options.turn = settings.Turn;
    options.smooth = settings.Smooth;
    options.frame = settings.Frame;
    options.grid = settings.Grid;
    options.grayscale = settings.Grayscale;
    options.spotlight = settings.Spotlight;
    if (options.drawable) {
        // At the origin the source square starts at minus its offset, which fits an int.
        const SourceSquare source = SourceSquareAt(settings, {});
        options.sourceOffset = -std::int64_t { source.origin.x };
        options.sourceSize = source.size;
        options.gridDivisor = GridDivisor(settings);
    }
    return options;
}

const PlanInputs& LensPlan::Prepare(const LensSettings& settings)
{
    if (ready_ && settings == settings_)
        return options_;
    settings_ = settings;
    options_ = PlanInputsOf(settings);
    shape_ = raster::Region {};
    outline_ = raster::Region {};
    if (options_.drawable) {
        const raster::Rect square { 0, 0, options_.size, options_.size };
        shape_ = LensShape(settings_, square);
        outline_ = imaging::ShapeOutlineRgn(square, options_.shapeIndex);
    }
    ready_ = true;
    return options_;
}

raster::Region LensPlan::ShapeOn(const raster::Rect& square) const { return LensShape(settings_, square); }

} // namespace lupix::lens
