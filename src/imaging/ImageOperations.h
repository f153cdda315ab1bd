#pragma once

#include "raster/Gdi.h"

#include <cstdint>
#include <vector>

// Operations the lens renderer composes one lens image from. None keeps state between calls;
// where one works something out that a caller may keep (the grid's masks), an overload takes
// it from the caller.
namespace lupix::imaging {

// Shape indices of the lens.
enum ShapeIndexValue : std::uint8_t { kSquare = 0, kCircle = 1, kRoundSquare = 2, kDiamond = 3 };

// The parallelogram transfer, as start-up finds it at run time (it may be missing).
using PlgBltFunction
    = bool (*)(raster::Surface& destination, const raster::Point points[3], const raster::Bitmap& source, int sourceX,
        int sourceY, int width, int height, const raster::Bitmap* mask, int maskX, int maskY);

// Turns source into destination (which may be the same bitmap) by mode:
// 0 copy; 1 and 6 a quarter turn clockwise; 2 and 5 a half turn; 3 and 4 a quarter turn
// counter-clockwise. Quarter turns swap width and height. Without the parallelogram
// transfer the destination becomes an unturned copy. Modes above 6 copy like mode 0.
void RotateBitmap(const raster::Bitmap& source, raster::Bitmap& destination, std::uint8_t mode);
// The same with the transfer given rather than the one start-up found; nullptr for none.
void RotateBitmap(
    const raster::Bitmap& source, raster::Bitmap& destination, std::uint8_t mode, PlgBltFunction transfer);
// The same turning through the caller's scratch bitmap, whose pixels are reused when it has
// the turned size and format already; afterwards it holds whatever the destination held.
// The scratch must be neither source nor destination.
void RotateBitmap(const raster::Bitmap& source, raster::Bitmap& destination, std::uint8_t mode, PlgBltFunction transfer,
    raster::Bitmap& scratch);

// Copies the whole bitmap onto the target with its top-left corner at point; false when
// nothing could be drawn (an unsupported raster operation).
bool DrawBitmapAt(
    raster::Surface& target, const raster::Bitmap& bitmap, raster::Point point, raster::RasterOperation rop);

// Writes the grey of one blue-green-red pixel to its three bytes and returns it.
std::uint8_t GrayPixel(std::uint8_t* pixel);
// Turns every pixel of a 24-bit bitmap grey in place; bitmaps of other formats are left as
// they are.
void GrayscaleBitmap(raster::Bitmap& bitmap);

// Makes `dimmed` a copy of `source` with the red, green and blue of every colour halved
// (shifted right by one): the pixels of a 24- or 32-bit bitmap (the 32-bit unused byte as it
// is), the colour table of an 8-bit one. Reuses the pixels `dimmed` has when its size, format
// and row order are the source's already.
void DimBitmap(const raster::Bitmap& source, raster::Bitmap& dimmed);

// The grid's inversions as XOR masks for the rows of a lens: which depend only on the divisor,
// the lens size, the zoom and the pixel format, so a caller that keeps them builds them again
// only when one of those changes.
class GridMasks {
public:
    // Makes the masks for these inputs unless they are made for them already.
    void Prepare(int divisor, int size, int zoomNum, raster::PixelFormat format);
    // The mask for lens row y (0 <= y < size), nullptr where the row stays as it is.
    const std::uint8_t* Row(int y) const;

private:
    bool ready_ = false;
    int divisor_ = 0;
    int size_ = 0;
    int zoomNum_ = 0;
    raster::PixelFormat format_ = raster::PixelFormat::Bgr24;
    std::vector<bool> oddRow_;
    std::vector<bool> oddColumn_;
    std::vector<std::uint8_t> columnsOnly_;
    std::vector<std::uint8_t> withRow_;
    std::vector<std::uint8_t> rowOnly_;
};

// Lays the pixel grid over a lensSize x lensSize lens image: divisor cells across, lines
// inverted (pmNot), only for zooms of 4 and more (zoomNum div zoomDen >= 4).
void DrawGrid(raster::Bitmap& lens, int divisor, std::uint16_t lensSize, std::uint8_t zoomNum, std::uint8_t zoomDen);
void DrawGrid(raster::Bitmap& lens, int divisor, std::uint16_t lensSize, std::uint8_t zoomNum, std::uint8_t zoomDen,
    GridMasks& masks);
// What DrawGrid does to a lens image, done to the lens already on a surface at lensOrigin
// (logical coordinates), under the surface's clip.
void InvertGridOn(raster::Surface& target, raster::Point lensOrigin, int divisor, std::uint16_t lensSize,
    std::uint8_t zoomNum, std::uint8_t zoomDen);
void InvertGridOn(raster::Surface& target, raster::Point lensOrigin, int divisor, std::uint16_t lensSize,
    std::uint8_t zoomNum, std::uint8_t zoomDen, GridMasks& masks);

// The diamond with corners at the centre plus and minus half on each axis.
raster::Region CreateDiamondRgn(int centreX, int centreY, std::uint16_t half);
// One closed polygon through the midpoints of the box's edges: left, top, right, bottom.
void DrawDiamond(raster::Surface& target, int x1, int y1, int x2, int y2);
// Draws the lens outline for a shape index with the black pen and hollow brush, then puts
// the target's own pen and brush back. Shape indices above 3 draw nothing.
void DrawShapeOutline(raster::Surface& target, const raster::Rect& rect, std::uint8_t shapeIndex);
// The pixels DrawShapeOutline draws for a rectangle (without clip or viewport origin), for
// drawing the same outline many times with raster::PaintOutline.
raster::Region ShapeOutlineRgn(const raster::Rect& rect, std::uint8_t shapeIndex);
// Whether the outline of the size x size square at the origin, moved to `at`, is the outline
// of the square at `at`: true unless an edge would leave the int range, or a diamond's
// middle would round the other way (its squares far left or above the origin).
bool OutlineMovesWithSquare(std::uint16_t size, raster::Point at, std::uint8_t shapeIndex);

} // namespace lupix::imaging
