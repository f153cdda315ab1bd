#pragma once

#include "Surface.h"

// Lines and filled outlines. Coordinates are logical (the viewport origin applies); drawing
// touches only pixels inside the bitmap and the clip region; the line mix applies to every
// pen and brush pixel.
namespace lupix::raster {

// Sets the current position; the previous one goes to *previous when given.
bool MoveToEx(Surface& surface, int x, int y, Point* previous);
// Draws from the current position to (x, y) with the pen, leaving out the end point, and
// makes (x, y) the current position. The pixels are those of the classic midpoint line:
// one per step along the longer axis, the other coordinate start + round(k * d / n) with
// halves rounded up, so a 45-degree line is an exact diagonal.
bool LineTo(Surface& surface, int x, int y);

// Closed shapes: the brush fills the shape, the pen draws its outline. The shape's pixels
// are those of the region of the same name (CreateRectRgn, CreateEllipticRgn, ...), right
// and bottom edges excluded; the outline is the shape's inner border, the pixels of the
// shape that have a left, right, upper or lower neighbour outside it. So an outline never
// leaves its shape, and a clip region built the same way always shows the whole outline.
// The shape of any of these, given as its region in logical coordinates.
bool DrawShape(Surface& surface, Region shape);
bool Rectangle(Surface& surface, int left, int top, int right, int bottom);
bool Ellipse(Surface& surface, int left, int top, int right, int bottom);
bool RoundRect(Surface& surface, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
bool Polygon(Surface& surface, const Point* points, int count);

// Paints an outline made beforehand, the inner border of a shape in device pixels, with the
// pen as Rectangle, Ellipse, RoundRect and Polygon paint theirs: a lens draws the same outline
// on every frame, and building it once saves all but the painting.
bool PaintOutline(Surface& surface, const Region& deviceBorder, const Pen& pen);

// Fills a rectangle with a brush, ignoring the line mix and the selected pen.
bool FillRect(Surface& surface, const Rect& rect, const Brush& brush);

} // namespace lupix::raster
