#include "KORAzoomform.h"

#include "imaging/ImageOperations.h"
#include "imaging/SmoothStretch.h"

#include <algorithm>
#include <cstring>

namespace lupix {

namespace {

// Screen coordinates are 32-bit; a lens near the end of that range has edges beyond it,
// which are pinned (nothing is drawn out there anyway).
int Pinned(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

gdi::Rect SquareAt(std::int64_t left, std::int64_t top, std::int64_t size)
{
    return { Pinned(left), Pinned(top), Pinned(left + size), Pinned(top + size) };
}

// Makes `bitmap` a new, black, size x size 24-bit bitmap unless it is one already; returns
// whether it was kept (and so holds the last frame's pixels).
bool ReuseSquare(gdi::Bitmap& bitmap, int size)
{
    if (bitmap.Width() == size && bitmap.Height() == size && bitmap.Format() == gdi::PixelFormat::Bgr24)
        return true;
    // The old pixels go first: a smooth source square is tens of megabytes, and both at once
    // would raise the peak memory each time the lens size changes.
    bitmap = gdi::Bitmap {};
    bitmap = gdi::Bitmap(size, size, gdi::PixelFormat::Bgr24);
    return false;
}

// Blackens every pixel of a 24-bit bitmap outside `keep`, which lies inside the bitmap.
void ClearOutside(gdi::Bitmap& bitmap, const gdi::Rect& keep)
{
    const std::size_t pixel = 3;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        if (y < keep.top || y >= keep.bottom || keep.IsEmpty()) {
            std::memset(row, 0, pixel * static_cast<std::size_t>(bitmap.Width()));
            continue;
        }
        std::memset(row, 0, pixel * static_cast<std::size_t>(keep.left));
        std::memset(row + pixel * static_cast<std::size_t>(keep.right), 0,
            pixel * static_cast<std::size_t>(bitmap.Width() - keep.right));
    }
}

} // namespace

int TKORAzoomform::GridDivisor() const
{
    // Cells across the lens: (LensSize + 1) / ZoomNum, rounded half to even.
    return static_cast<int>(gdi::RoundHalfEven(std::int64_t { LensSize } + 1, ZoomNum));
}

gdi::Rect TKORAzoomform::LastSquare() const
{
    const std::int64_t size = LastSize != 0 ? LastSize : LensSize;
    return SquareAt(std::int64_t { LastPoint.x } - size / 2, std::int64_t { LastPoint.y } - size / 2, size);
}

void TKORAzoomform::PutBackSquare(gdi::Surface& target, const gdi::Rect& square) const
{
    gdi::BitBlt(target, square.left, square.top, static_cast<int>(square.Width()), static_cast<int>(square.Height()),
        FrozenScreen, square.left, square.top, gdi::SRCCOPY);
}

void TKORAzoomform::PutBackLastSquare(gdi::Surface& target) const { PutBackSquare(target, LastSquare()); }

gdi::Region TKORAzoomform::ShapeRegion(const gdi::Rect& square) const
{
    if (Circle1->Checked())
        return gdi::CreateEllipticRgnIndirect(square);
    if (Roundsquare1->Checked())
        return gdi::CreateRoundRectRgn(square.left, square.top, square.right, square.bottom, 20, 20);
    if (Diamond1->Checked()) {
        const int half = LensSize / 2;
        return CreateDiamondRgn(Pinned(std::int64_t { square.left } + half), Pinned(std::int64_t { square.top } + half),
            static_cast<std::uint16_t>(half));
    }
    return gdi::CreateRectRgnIndirect(square);
}

void TKORAzoomform::DrawLens(gdi::Point centre, gdi::Surface& target, bool perma)
{
    const gdi::Point p = centre;
    const std::int64_t size = LensSize;
    const std::int64_t num = ZoomNum;
    const std::int64_t den = ZoomDen;
    if (size == 0 || num == 0 || den == 0)
        return;
    const std::int64_t half = size / 2;
    // Source square: S pixels around the centre, offset h. S is rounded and h truncated, so
    // they may differ by one.
    const int sourceSize = gdi::MulDiv(static_cast<int>(size), static_cast<int>(den), static_cast<int>(num));
    const std::int64_t offset = (size * den / num) / 2;
    const gdi::Point sourceOrigin { Pinned(p.x - offset), Pinned(p.y - offset) };
    const std::int64_t lensLeft = p.x - half;
    const std::int64_t lensTop = p.y - half;
    const gdi::Rect square = SquareAt(lensLeft, lensTop, size);
    const int X = square.left;
    const int Y = square.top;
    const int LS = static_cast<int>(size);
    // The previous square, with the size it was drawn with.
    const gdi::Rect old = LastSquare();

    gdi::Region newShape;
    if (!perma) {
        gdi::Region oldArea = gdi::CreateRectRgnIndirect(old);
        newShape = ShapeRegion(square);
        gdi::CombineRgn(oldArea, oldArea, newShape, gdi::RGN_DIFF);
        gdi::SelectObject(target, oldArea);
    }
    PutBackSquare(target, old);
    if (!perma)
        gdi::SelectObject(target, newShape);

    const bool sourceInside = sourceSize > 0 && sourceOrigin.x >= 0 && sourceOrigin.y >= 0
        && std::int64_t { sourceOrigin.x } + sourceSize <= FrozenScreen.Width()
        && std::int64_t { sourceOrigin.y } + sourceSize <= FrozenScreen.Height();
    const bool rotated = RotateClockwise1->Checked() || RotateCounterclockwise1->Checked();
    const bool mirrored = FlipHorizontally1->Checked() || FlipVertically1->Checked();
    const bool gridded = Grid1->Checked() && num / den >= 4;
    if (!Smooth1->Checked() && sourceInside && !rotated && !Grayscale1->Checked() && !mirrored) {
        // A plain lens is the stretch itself: stretched straight onto the target under the
        // clip, it gives the very pixels the lens image would carry there, and the grid's
        // inversions are the same there as on the image.
        gdi::StretchBlt(
            target, X, Y, LS, LS, FrozenScreen, sourceOrigin.x, sourceOrigin.y, sourceSize, sourceSize, RasterOp);
        if (gridded)
            InvertGridOn(target, { X, Y }, GridDivisor(), LensSize, ZoomNum, ZoomDen);
    } else {
        // Pixels whose source lies outside the snapshot stay as the lens image starts: black.
        gdi::Bitmap& lens = LensImage(LS, !Smooth1->Checked() && !sourceInside);
        if (Smooth1->Checked()) {
            SmoothZoom(lens, sourceOrigin, sourceSize);
        } else {
            gdi::Surface canvas(lens);
            gdi::StretchBlt(
                canvas, 0, 0, LS, LS, FrozenScreen, sourceOrigin.x, sourceOrigin.y, sourceSize, sourceSize, RasterOp);
        }
        DrawLensStages(lens);
        gdi::BitBlt(target, X, Y, LS, LS, lens, 0, 0, gdi::SRCCOPY);
    }

    gdi::MoveToEx(target, X, Y, nullptr);
    gdi::LineTo(target, square.right, square.bottom);
    gdi::MoveToEx(target, square.right, Y, nullptr);
    gdi::LineTo(target, X, square.bottom);

    if (Frame1->Checked())
        DrawShapeOutline(target, square, ShapeIndex);
}

void TKORAzoomform::DrawLensStages(gdi::Bitmap& lens)
{
    const int LS = lens.Width();
    if (RotateClockwise1->Checked())
        RotateBitmap(lens, lens, 1);
    else if (RotateCounterclockwise1->Checked())
        RotateBitmap(lens, lens, 4);
    if (Grayscale1->Checked())
        GrayscaleBitmap(lens);
    if (FlipHorizontally1->Checked() || FlipVertically1->Checked()) {
        // A negative extent runs from the far edge back to 0, so the mirror covers the same square.
        gdi::Surface canvas(lens);
        gdi::StretchBlt(canvas, (1 - FlipX) * LS / 2, (1 - FlipY) * LS / 2, LS * FlipX, LS * FlipY, lens, 0, 0, LS, LS,
            gdi::SRCCOPY);
    }
    if (Grid1->Checked())
        DrawGrid(lens, GridDivisor(), LensSize, ZoomNum, ZoomDen);
}

gdi::Bitmap& TKORAzoomform::LensImage(int size, bool cleared)
{
    if (ReuseSquare(lensImage_, size) && cleared)
        ClearOutside(lensImage_, {});
    return lensImage_;
}

void TKORAzoomform::SmoothZoom(gdi::Bitmap& lens, gdi::Point sourceOrigin, int sourceSize)
{
    const int side = std::max(sourceSize, 0);
    // The source square is kept from frame to frame: at the smallest zoom a large lens's source
    // square is tens of megabytes, too much to allocate and clear on every mouse move. It must
    // still hold what a new bitmap would: black wherever this frame writes nothing.
    gdi::Bitmap& source = smoothSource_;
    if (ReuseSquare(source, side)) {
        // The copy below writes exactly the pixels whose source lies on the snapshot.
        const gdi::Rect onSnapshot {
            Pinned(std::clamp<std::int64_t>(-std::int64_t { sourceOrigin.x }, 0, side)),
            Pinned(std::clamp<std::int64_t>(-std::int64_t { sourceOrigin.y }, 0, side)),
            Pinned(std::clamp<std::int64_t>(std::int64_t { FrozenScreen.Width() } - sourceOrigin.x, 0, side)),
            Pinned(std::clamp<std::int64_t>(std::int64_t { FrozenScreen.Height() } - sourceOrigin.y, 0, side)),
        };
        ClearOutside(source, onSnapshot);
    }
    gdi::Surface sourceCanvas(source);
    gdi::BitBlt(sourceCanvas, 0, 0, sourceSize, sourceSize, FrozenScreen, sourceOrigin.x, sourceOrigin.y, RasterOp);
    // Resampled straight into the lens image, which it fills. A source under 2 pixels cannot
    // be resampled; the lens then shows black.
    if (!SmoothStretch(source, lens, 0, 0, sourceSize, sourceSize))
        ClearOutside(lens, {});
}

void TKORAzoomform::ReleaseFrameScratch()
{
    smoothSource_ = gdi::Bitmap {};
}

void TKORAzoomform::PaintPermaSurface(gdi::Bitmap& image)
{
    const int LS = LensSize;
    const gdi::Point p = LastPoint;
    const std::int64_t left = std::int64_t { p.x } - LS / 2;
    const std::int64_t top = std::int64_t { p.y } - LS / 2;

    image = gdi::Bitmap(LS, LS, gdi::PixelFormat::Bgr24);
    gdi::Surface surface(image);
    gdi::SelectObject(surface, gdi::Pen { gdi::Pen::Style::Solid, kPermaKeyColor });
    gdi::SelectObject(surface, gdi::Brush { gdi::Brush::Style::Solid, kPermaKeyColor });
    gdi::Rectangle(surface, 0, 0, LS, LS);

    const gdi::Rect client { 0, 0, LS, LS };
    gdi::Region shape = ShapeRegion(client);
    gdi::SelectClipRgn(surface, &shape);
    gdi::SetViewportOrgEx(surface, Pinned(-left), Pinned(-top), nullptr);
    // The cross comes out in the key colour, the surface's pen: see-through in the window.
    DrawLens(p, surface, true);
    gdi::SelectClipRgn(surface, nullptr);
    gdi::SetViewportOrgEx(surface, 0, 0, nullptr);
    // The outline once more without the clip, so that none of it is lost at the shape's edge.
    if (Frame1->Checked())
        DrawShapeOutline(surface, client, ShapeIndex);
    gdi::DeleteObject(shape);
}

} // namespace lupix
