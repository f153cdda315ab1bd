/*
 * Draws lines, outlines and filled shapes on a surface with its current pen, brush and line mix.
 * Shapes become regions, which are split into rectangles and then into drawable pieces; horizontal
 * and vertical lines also go through rectangles, while slanted lines are plotted pixel by pixel.
 * Both paths first turn the colour into a PixelPaint for the target's format and add what they
 * drew to the surface's damage. Logical coordinates are shifted by the viewport origin before
 * clipping.
 */
#include "Draw.h"

#include "Arithmetic.h"
#include "PixelSpan.h"

#include <cstdlib>

namespace lupix::raster {

namespace {

// What a pen or brush does to every pixel it touches, decided once per call from its colour
// and the line mix: either the colour's bytes are written, or the colour bytes already there
// are inverted whatever the colour (the fourth byte of a 32-bit pixel is no colour and stays).
// Each of the two has a loop of its own, chosen once per piece or line.
struct PixelPaint {
    // The colour as stored in the target's format; only the first bytes entries are used, and none
    // of them when invert is set.
    std::uint8_t color[4];
    bool invert;
    int bytes;
};

// The result fits only bitmaps of the same format and, for 8-bit ones, the same colour table,
// since the colour may have become an index.
PixelPaint PaintFor(const Bitmap& bitmap, ColorRef color, LineMix mix)
{
    PixelPaint paint {};
    paint.bytes = BytesPerPixel(bitmap.Format());
    paint.invert = mix == LineMix::Not;
    if (!paint.invert)
        detail::WriteColor(paint.color, bitmap.Format(), bitmap.ColorTable(), color);
    return paint;
}

// Writes without any clipping, so the piece must be non-empty and lie inside the bitmap. In an
// 8-bit bitmap, Not inverts the index and not the colour it stands for: index 3 becomes 252.
template <int Bytes, LineMix Mix> void PaintPiece(Bitmap& target, const Rect& piece, const PixelPaint& paint)
{
    std::uint8_t* row = target.ScanLine(piece.top) + static_cast<std::ptrdiff_t>(piece.left) * Bytes;
    // The signed stride lets the same loop walk down the image in bottom-up storage, where the
    // next row lies at a lower address.
    const std::ptrdiff_t stride = target.Stride();
    const int width = static_cast<int>(piece.Width());
    std::uint8_t color[Bytes];
    for (int b = 0; b < Bytes; ++b)
        color[b] = paint.color[b];
    for (int y = piece.top; y < piece.bottom; ++y, row += stride) {
        std::uint8_t* pixel = row;
        for (int x = 0; x < width; ++x, pixel += Bytes) {
            if constexpr (Mix == LineMix::Not) {
                // Every colour byte inverted; the fourth byte of a 32-bit pixel is no colour.
                for (int b = 0; b < (Bytes == 4 ? 3 : Bytes); ++b)
                    pixel[b] = static_cast<std::uint8_t>(~pixel[b]);
            } else {
                for (int b = 0; b < Bytes; ++b)
                    pixel[b] = color[b];
            }
        }
    }
}

// Turns the run-time pixel size and mix into template arguments, so the inner loops carry no test
// for either. A new pixel size needs its own case, because everything but 1 and 3 is treated as 4
// bytes.
void PaintPiece(Bitmap& target, const Rect& piece, const PixelPaint& paint)
{
    const bool invert = paint.invert;
    switch (paint.bytes) {
    case 1:
        return invert ? PaintPiece<1, LineMix::Not>(target, piece, paint)
                      : PaintPiece<1, LineMix::Copy>(target, piece, paint);
    case 3:
        return invert ? PaintPiece<3, LineMix::Not>(target, piece, paint)
                      : PaintPiece<3, LineMix::Copy>(target, piece, paint);
    default:
        return invert ? PaintPiece<4, LineMix::Not>(target, piece, paint)
                      : PaintPiece<4, LineMix::Copy>(target, piece, paint);
    }
}

// Takes device coordinates and may reach outside the bitmap, since only the pieces the surface
// returns are painted. Damage is added per piece, so parts that were clipped away are not
// reported.
void PaintRect(Surface& surface, const Rect& deviceRect, const PixelPaint& paint)
{
    Bitmap& target = surface.Target();
    surface.ForEachDrawableRect(deviceRect, [&](const Rect& piece) {
        PaintPiece(target, piece, paint);
        surface.AddDamage(piece);
    });
}

// Each span of a band becomes one rectangle as high as the band, so a plain rectangular region
// costs a single PaintRect.
void PaintRegion(Surface& surface, const Region& region, const PixelPaint& paint)
{
    for (const Region::Band& band : region.Bands())
        for (const Span& span : region.SpansOf(band))
            PaintRect(surface, { span.left, band.top, span.right, band.bottom }, paint);
}

} // namespace

// The region is taken by value because it is moved to device coordinates in place.
bool DrawShape(Surface& surface, Region shape)
{
    const Point origin = surface.ViewportOrigin();
    shape.Offset(origin.x, origin.y);
    const Pen& pen = surface.CurrentPen();
    const Brush& brush = surface.CurrentBrush();
    const Bitmap& target = surface.Target();
    // Without a pen there is no border to spare, so the brush covers the whole shape, including
    // the pixels an outline would take.
    if (pen.style == Pen::Style::Null) {
        if (brush.style == Brush::Style::Solid)
            PaintRegion(surface, shape, PaintFor(target, brush.color, surface.Mix()));
        return true;
    }
    // The fill leaves out the border so that no pixel is painted by both brush and pen; under the
    // Not mix a second pass would invert it back. A 4 x 4 rectangle has 12 border pixels and a 2 x
    // 2 inside.
    const Region border = InnerBorder(shape);
    if (brush.style == Brush::Style::Solid)
        PaintRegion(surface, Combine(shape, border, RGN_DIFF), PaintFor(target, brush.color, surface.Mix()));
    PaintRegion(surface, border, PaintFor(target, pen.color, surface.Mix()));
    return true;
}

namespace {

// Answers "may this pixel be drawn?" along a line: the pixels of a line come row after row,
// so the band of the clip region that held the last one is tried first.
class PixelClip {
public:
    // Keeps a pointer to the surface's clip region, so it must not outlive the surface or a change
    // of its clip.
    explicit PixelClip(const Surface& surface)
        : width_(surface.Target().Width())
        , height_(surface.Target().Height())
        , clip_(surface.Clip() ? &*surface.Clip() : nullptr)
    {
    }

    bool Allows(std::int64_t x, std::int64_t y)
    {
        // The bounds test has to come first: it also guarantees that both coordinates fit in int
        // for the casts below.
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return false;
        return clip_ == nullptr || clip_->Contains({ static_cast<int>(x), static_cast<int>(y) }, band_);
    }

private:
    std::int64_t width_;
    std::int64_t height_;
    const Region* clip_;
    std::size_t band_ = 0;
};

// A line clipped to the steps whose major coordinate lies in the bitmap.
struct Line {
    SteppedQuotient<std::int64_t> minorOffset;
    // The major fields and steps describe the clipped line, but minorStart is still the coordinate
    // at the unclipped start; minorOffset already includes the skipped steps.
    std::int64_t major, majorStep, minorStart, steps;
    bool xMajor;
};

// Plots the steps and returns the box around the pixels really drawn. The line is taken by value
// because its position advances in the loop.
template <int Bytes, LineMix Mix> Rect PlotLinePixels(Surface& surface, Line line, const PixelPaint& paint)
{
    Bitmap& target = surface.Target();
    PixelClip clip(surface);
    // A copy the compiler can keep in registers: pixel stores could alias the paint.
    std::uint8_t color[Bytes];
    for (int b = 0; b < Bytes; ++b)
        color[b] = paint.color[b];
    // The reversed limits mean that nothing has been drawn yet. Any drawn pixel makes left smaller
    // than right, so left > right at the end identifies a line that was clipped away entirely.
    std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (std::int64_t k = 0; k < line.steps; ++k) {
        const std::int64_t minor = line.minorStart + line.minorOffset.Value();
        const std::int64_t x = line.xMajor ? line.major : minor;
        const std::int64_t y = line.xMajor ? minor : line.major;
        if (clip.Allows(x, y)) {
            std::uint8_t* pixel = target.ScanLine(static_cast<int>(y)) + x * Bytes;
            for (int b = 0; b < (Mix == LineMix::Not && Bytes == 4 ? 3 : Bytes); ++b)
                pixel[b] = Mix == LineMix::Not ? static_cast<std::uint8_t>(~pixel[b]) : color[b];
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
        // Both coordinates advance even when the pixel was refused; otherwise the rest of the line
        // would shift.
        line.major += line.majorStep;
        line.minorOffset.Step();
    }
    return left > right ? Rect {} : ClampedRect(left, top, right, bottom);
}

Rect PlotLine(Surface& surface, const Line& line, const PixelPaint& paint)
{
    const bool invert = paint.invert;
    switch (paint.bytes) {
    case 1:
        return invert ? PlotLinePixels<1, LineMix::Not>(surface, line, paint)
                      : PlotLinePixels<1, LineMix::Copy>(surface, line, paint);
    case 3:
        return invert ? PlotLinePixels<3, LineMix::Not>(surface, line, paint)
                      : PlotLinePixels<3, LineMix::Copy>(surface, line, paint);
    default:
        return invert ? PlotLinePixels<4, LineMix::Not>(surface, line, paint)
                      : PlotLinePixels<4, LineMix::Copy>(surface, line, paint);
    }
}

} // namespace

bool MoveToEx(Surface& surface, int x, int y, Point* previous)
{
    if (previous != nullptr)
        *previous = surface.currentPosition_;
    // The position is kept in logical coordinates, so a later change of the viewport origin also
    // moves the start of the next line.
    surface.currentPosition_ = { x, y };
    return true;
}

bool LineTo(Surface& surface, int x, int y)
{
    const Point from = surface.currentPosition_;
    // The position moves before any early return, so a line with a null pen, of zero length or
    // outside the bitmap still sets the start of the next one.
    surface.currentPosition_ = { x, y };
    const Pen& pen = surface.CurrentPen();
    if (pen.style == Pen::Style::Null)
        return true;
    const PixelPaint paint = PaintFor(surface.Target(), pen.color, surface.Mix());
    const Point origin = surface.ViewportOrigin();
    const std::int64_t x0 = std::int64_t { from.x } + origin.x;
    const std::int64_t y0 = std::int64_t { from.y } + origin.y;
    const std::int64_t dx = std::int64_t { x } - from.x;
    const std::int64_t dy = std::int64_t { y } - from.y;
    if (dx == 0 && dy == 0)
        return true;
    if (dy == 0) {
        // A leftward line is turned into a half-open rectangle that keeps the start and drops the
        // end. From x0 = 10 with dx = -4 the edges are 7 and 11, which covers 10, 9, 8 and 7 but
        // not the end point 6. Vertical lines below do the same with rows.
        PaintRect(surface, ClampedRect(dx > 0 ? x0 : x0 + dx + 1, y0, dx > 0 ? x0 + dx : x0 + 1, y0 + 1), paint);
        return true;
    }
    if (dx == 0) {
        PaintRect(surface, ClampedRect(x0, dy > 0 ? y0 : y0 + dy + 1, x0 + 1, dy > 0 ? y0 + dy : y0 + 1), paint);
        return true;
    }

    // Step k = 0 .. n - 1 along the major axis; the minor coordinate is
    // start + floor((2 k d + n) / 2n), that is start + k d / n rounded with halves up.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // For a line from (0, 0) to (4, 2), n is 4 and the minor delta 2, so the offsets floor((4k +
    // 4) / 8) are 0, 1, 1, 2. The pixels are (0, 0), (1, 1), (2, 1) and (3, 2); step n, the end
    // point, is never taken.
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t majorStep = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t majorStart = xMajor ? x0 : y0;
    const std::int64_t minorStart = xMajor ? y0 : x0;
    const std::int64_t majorLimit = xMajor ? surface.Target().Width() : surface.Target().Height();
    // Only steps whose major coordinate lies inside the bitmap can draw.
    std::int64_t firstStep = 0;
    std::int64_t endStep = n;
    // Skipping steps outright keeps a very long line as cheap as its part within the bitmap's
    // major range. The minor coordinate is not clipped here; PixelClip tests it for each pixel.
    if (majorStep > 0) {
        firstStep = std::max<std::int64_t>(firstStep, -majorStart);
        endStep = std::min<std::int64_t>(endStep, majorLimit - majorStart);
    } else {
        // Going backwards, step k lies at majorStart - k. With a start of 105 and a limit of 100
        // the first step is 6, which lands on 99, and the last possible one is 105, which lands on
        // 0.
        firstStep = std::max<std::int64_t>(firstStep, majorStart - (majorLimit - 1));
        endStep = std::min<std::int64_t>(endStep, majorStart + 1);
    }
    if (firstStep >= endStep)
        return true;
    // The minor coordinate's offset, floor((2 k d + n) / 2n), stepped without division.
    const Line line { SteppedQuotient<std::int64_t>(Int128 { 2 } * firstStep * minorDelta + n, 2 * minorDelta, 2 * n),
        majorStart + firstStep * majorStep, majorStep, minorStart, endStep - firstStep, xMajor };
    const Rect drawn = PlotLine(surface, line, paint);
    // The damage of a slanted line is one box around all its drawn pixels, not a list of pieces as
    // for rectangles.
    surface.AddDamage(drawn);
    return true;
}

// Unlike DrawShape, this adds no viewport origin, so a border prepared in advance has to be
// rebuilt or moved when the origin changes.
bool PaintOutline(Surface& surface, const Region& deviceBorder, const Pen& pen)
{
    if (pen.style != Pen::Style::Null)
        PaintRegion(surface, deviceBorder, PaintFor(surface.Target(), pen.color, surface.Mix()));
    return true;
}

bool Rectangle(Surface& surface, int left, int top, int right, int bottom)
{
    return DrawShape(surface, CreateRectRgn(left, top, right, bottom));
}

bool Ellipse(Surface& surface, int left, int top, int right, int bottom)
{
    return DrawShape(surface, CreateEllipticRgn(left, top, right, bottom));
}

bool RoundRect(Surface& surface, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    return DrawShape(surface, CreateRoundRectRgn(left, top, right, bottom, cornerWidth, cornerHeight));
}

bool Polygon(Surface& surface, const Point* points, int count)
{
    // Two points are enough to be accepted, although they enclose no area; fewer points or a null
    // array report failure before any region is built.
    if (points == nullptr || count < 2)
        return false;
    return DrawShape(surface, CreatePolygonRgn(points, count, ALTERNATE));
}

bool FillRect(Surface& surface, const Rect& rect, const Brush& brush)
{
    // A brush that is not solid paints nothing, and the call still succeeds.
    if (brush.style != Brush::Style::Solid)
        return true;
    const Point origin = surface.ViewportOrigin();
    // The origin is added in 64 bits and the result pinned, so a right edge of 2147483647 with an
    // origin of 5 stays at the maximum and does not wrap to a negative value.
    PaintRect(surface,
        ClampedRect(std::int64_t { rect.left } + origin.x, std::int64_t { rect.top } + origin.y,
            std::int64_t { rect.right } + origin.x, std::int64_t { rect.bottom } + origin.y),
        PaintFor(surface.Target(), brush.color, LineMix::Copy));
    return true;
}

} // namespace lupix::raster
