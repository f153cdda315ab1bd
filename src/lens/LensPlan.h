#pragma once

#include "LensSettings.h"
#include "raster/Gdi.h"

#include <cstdint>

namespace lupix::lens {

// The lens settings as a frame uses them, worked out once when they change. PlanInputsOf is
// the one place the renderer reads LensSettings.
struct PlanInputs {
    // False when the size or the zoom is 0: nothing is drawn.
    bool drawable = false;
    std::uint16_t size = 0;
    std::uint8_t zoomNum = 1;
    std::uint8_t zoomDen = 1;
    std::uint8_t shapeIndex = 0;
    raster::RasterOperation rop = raster::SRCCOPY;
    // The mirror's factors: negative where that axis is mirrored.
    int flipX = 1;
    int flipY = 1;
    QuarterTurn turn = QuarterTurn::None;
    bool smooth = false;
    bool frame = false;
    bool grid = false;
    bool grayscale = false;
    bool spotlight = false;
    // The source square starts this far before the centre and is this many pixels wide.
    std::int64_t sourceOffset = 0;
    int sourceSize = 0;
    int gridDivisor = 0;

    bool Mirrored() const { return flipX < 0 || flipY < 0; }
};

PlanInputs PlanInputsOf(const LensSettings& settings);

// What a frame needs that depends only on the settings: the options, and the lens shape and
// its outline for the lens square at the origin, which a frame moves to its own square. Made
// when the settings differ from those it was made for, so that a drag's frames build none of it.
class LensPlan {
public:
    // Makes the plan for `settings` unless it is made for them already.
    const PlanInputs& Prepare(const LensSettings& settings);

    // The lens shape on the square (0, 0, size, size), and the pixels of its outline there.
    const raster::Region& Shape() const { return shape_; }
    const raster::Region& Outline() const { return outline_; }
    // The lens shape on any square of the lens's size, for squares the ready shape cannot be
    // moved to (pinned at the end of the int range).
    raster::Region ShapeOn(const raster::Rect& square) const;

private:
    bool ready_ = false;
    LensSettings settings_;
    PlanInputs options_;
    raster::Region shape_;
    raster::Region outline_;
};

} // namespace lupix::lens
