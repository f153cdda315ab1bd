#pragma once

#include "LensSettings.h"
#include "raster/Gdi.h"

// Where one lens frame lies. Coordinates are the screen's, 32-bit; everything is computed in 64
// bits and edges beyond the 32-bit range are pinned to it.
namespace lupix::lens {

// The lens square of `size` pixels for a centre: its left and top edges lie size div 2 before
// the centre, so for an odd size the centre is half a pixel left of and above the middle.
raster::Rect LensSquare(raster::Point centre, std::uint16_t size);

// The square of the snapshot that a lens at `centre` magnifies: `size` pixels, MulDiv(LensSize,
// ZoomDen, ZoomNum), starting `offset` = (LensSize * ZoomDen div ZoomNum) div 2 before the
// centre. The size is rounded and the offset truncated, so the two may differ by one.
struct SourceSquare {
    raster::Point origin;
    int size = 0;
};
SourceSquare SourceSquareAt(const LensSettings& settings, raster::Point centre);

// Grid cells across the lens: (LensSize + 1) / ZoomNum, rounded half to even.
int GridDivisor(const LensSettings& settings);

// The lens shape on a lens square (of LensSize pixels): the inscribed circle, the square with
// rounded corners (a 20 x 20 corner ellipse), the diamond, or the square itself.
raster::Region LensShape(const LensSettings& settings, const raster::Rect& square);

} // namespace lupix::lens
