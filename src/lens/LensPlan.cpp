#include "LensPlan.h"

#include "LensGeometry.h"
#include "imaging/ImageOperations.h"

namespace lupix {

PlanInputs PlanInputsOf(const LensSettings& settings)
{
    PlanInputs options;
    options.drawable = settings.LensSize != 0 && settings.ZoomNum != 0 && settings.ZoomDen != 0;
    options.size = settings.LensSize;
    options.zoomNum = settings.ZoomNum;
    options.zoomDen = settings.ZoomDen;
    options.shapeIndex = settings.ShapeIndex;
    options.rop = settings.RasterOp;
    options.flipX = settings.FlipX;
    options.flipY = settings.FlipY;
    options.turn = settings.Turn;
    options.smooth = settings.Smooth;
    options.frame = settings.Frame;
    options.grid = settings.Grid;
    options.grayscale = settings.Grayscale;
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
    shape_ = gdi::Region {};
    outline_ = gdi::Region {};
    if (options_.drawable) {
        const gdi::Rect square { 0, 0, options_.size, options_.size };
        shape_ = LensShape(settings_, square);
        outline_ = ShapeOutlineRgn(square, options_.shapeIndex);
    }
    ready_ = true;
    return options_;
}

gdi::Region LensPlan::ShapeOn(const gdi::Rect& square) const { return LensShape(settings_, square); }

} // namespace lupix
