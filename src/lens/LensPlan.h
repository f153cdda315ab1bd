#pragma once

#include "LensSettings.h"
#include "raster/Gdi.h"

#include <cstdint>

namespace lupix::lens {

// What a frame needs that depends only on the settings and that the settings do not say
// themselves: the source square and the grid's cells, and the lens shape and its outline for
// the lens square at the origin, which a frame moves to its own square. Made when the settings
// differ from those it was made for, so that a drag's frames work none of it out again. The
// options themselves are read from the settings, never from here.
class LensPlan {
public:
    // Makes the plan for `settings` unless it is made for them already. False when they draw
    // nothing: a size or a zoom of 0.
    bool Prepare(const LensSettings& settings);

    // The source square starts this far before the centre and is this many pixels wide.
    std::int64_t SourceOffset() const { return sourceOffset_; }
    int SourceSize() const { return sourceSize_; }
    int GridDivisor() const { return gridDivisor_; }

    // The lens shape on the square (0, 0, size, size), and the pixels of its outline there.
    const raster::Region& Shape() const { return shape_; }
    const raster::Region& Outline() const { return outline_; }
    // The lens shape on any square of the lens's size, for squares the ready shape cannot be
    // moved to (pinned at the end of the int range).
    raster::Region ShapeOn(const raster::Rect& square) const;

private:
    bool ready_ = false;
    // The settings the plan is made for, kept to tell when they change.
    LensSettings madeFor_;
    bool drawable_ = false;
    std::int64_t sourceOffset_ = 0;
    int sourceSize_ = 0;
    int gridDivisor_ = 0;
    raster::Region shape_;
    raster::Region outline_;
};

} // namespace lupix::lens
