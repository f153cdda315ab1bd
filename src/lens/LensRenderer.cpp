#include "LensRenderer.h"

#include "LensGeometry.h"
#include "imaging/DrawingObjects.h"
#include "imaging/ImageOperations.h"
#include "imaging/SmoothStretch.h"

#include <algorithm>
#include <cstring>

namespace lupix::lens {

namespace {

// Makes `bitmap` a new, black, size x size 24-bit bitmap unless it is one already; returns
// whether it was kept (and so holds the last frame's pixels).
bool ReuseSquare(raster::Bitmap& bitmap, int size)
{
    if (bitmap.Width() == size && bitmap.Height() == size && bitmap.Format() == raster::PixelFormat::Bgr24)
        return true;
    // The old pixels go first: both at once would raise the peak memory each time the lens
    // size changes.
    bitmap = raster::Bitmap {};
    bitmap = raster::Bitmap(size, size, raster::PixelFormat::Bgr24);
    return false;
}

// Zeroes the pixels of `area` (inside the bitmap): black in a 24-bit bitmap.
void ZeroArea(raster::Bitmap& bitmap, const raster::Rect& area)
{
    if (area.IsEmpty())
        return;
    const int pixelBytes = raster::BytesPerPixel(bitmap.Format());
    const std::size_t bytes = static_cast<std::size_t>(area.Width()) * pixelBytes;
    for (int y = area.top; y < area.bottom; ++y)
        std::memset(bitmap.ScanLine(y) + static_cast<std::ptrdiff_t>(area.left) * pixelBytes, 0, bytes);
}

void Blacken(raster::Bitmap& bitmap) { ZeroArea(bitmap, bitmap.Bounds()); }

// Copies the snapshot's pixels under `square` to the same place on the target. Only the part
// on the snapshot has pixels to copy; taking that part first also keeps the extents in range,
// as a square pinned far off the screen and united with the whole screen (a spotlit frame's
// area) can be wider than an int.
void PutBackSquare(raster::Surface& target, const raster::Bitmap& FrozenScreen, const raster::Rect& square)
{
    const raster::Rect copied = raster::Intersect(square, FrozenScreen.Bounds());
    if (copied.IsEmpty())
        return;
    raster::BitBlt(target, copied.left, copied.top, static_cast<int>(copied.Width()), static_cast<int>(copied.Height()),
        FrozenScreen, copied.left, copied.top, raster::SRCCOPY);
}

// The rows of a smooth lens's source square, made when the resampler asks for them: the
// snapshot's pixels under the rows through the lens's raster operation, black where the rows
// leave the snapshot, as a copy of the whole square would hold them. Rows asked for one after
// the other are copied together, a block at a time.
class SnapshotRows final : public imaging::SourceRowFeed {
public:
    // `block` is a black bitmap as wide as the square, and as high as the rows copied at once.
    SnapshotRows(
        const raster::Bitmap& snapshot, raster::Point origin, raster::RasterOperation rop, raster::Bitmap& block)
        : snapshot_(snapshot)
        , origin_(origin)
        , rop_(rop)
        , block_(block)
        , canvas_(block)
    {
    }

    // The copies write the same columns of every row, those on the snapshot; the others stay
    // black.
    const std::uint8_t* Row(int y, int run) override
    {
        if (y < blockTop_ || y >= blockTop_ + blockRows_) {
            blockTop_ = y;
            blockRows_ = std::clamp(run, 1, block_.Height());
            raster::BitBlt(canvas_, 0, 0, block_.Width(), blockRows_, snapshot_, origin_.x,
                raster::ClampToInt32(std::int64_t { origin_.y } + y), rop_);
        }
        return block_.ScanLine(y - blockTop_);
    }

private:
    const raster::Bitmap& snapshot_;
    raster::Point origin_;
    raster::RasterOperation rop_;
    raster::Bitmap& block_;
    raster::Surface canvas_;
    int blockTop_ = 0;
    int blockRows_ = 0;
};

// Whether the ready shape of a lens, made at the origin, moves to `square` unchanged: it
// does unless the square was pinned at the end of the int range.
bool Unpinned(const raster::Rect& square, int size) { return square.Width() == size && square.Height() == size; }

} // namespace

void LensRenderer::Reset()
{
    changed_.reset();
    shape_ = raster::Region {};
    spotlit_ = false;
    dimmedReady_ = false;
}

void LensRenderer::SetSpotlit(bool spotlit, const raster::Bitmap& FrozenScreen)
{
    // Made here, never per frame: halving a whole screen's colours costs as much as many frames.
    if (spotlit && !dimmedReady_) {
        imaging::DimBitmap(FrozenScreen, dimmed_);
        dimmedReady_ = true;
    }
    if (spotlit && !(wholeScreen_.Bounds() == FrozenScreen.Bounds()))
        wholeScreen_ = raster::Region(FrozenScreen.Bounds());
    // Everywhere the screen shows what it will no longer show.
    changed_ = changed_ ? raster::Union(*changed_, FrozenScreen.Bounds()) : FrozenScreen.Bounds();
    spotlit_ = spotlit;
}

const raster::Region& LensRenderer::DrawLens(
    const LensSettings& settings, const raster::Bitmap& FrozenScreen, raster::Point centre, raster::Surface& screen)
{
    lastPoint_ = centre;
    if (!plan_.Prepare(settings))
        return spotlit_ ? wholeScreen_ : shape_;
    const raster::Rect square = LensSquare(centre, settings.LensSize);
    if (const bool spotlit = settings.Spotlight && following_; spotlit != spotlit_)
        SetSpotlit(spotlit, FrozenScreen);
    // What the screen shows where there is no lens.
    const raster::Bitmap& background = spotlit_ ? dimmed_ : FrozenScreen;
    // What the frames before changed: the previous square, with the size it was drawn with.
    const raster::Rect old = changed_.value_or(square);
    // Until this frame is complete the screen may differ from its background anywhere in both.
    changed_ = raster::Union(old, square);

    // Every region below is built in storage kept from the frames before.
    if (Unpinned(square, settings.LensSize)) {
        nextShape_ = plan_.Shape();
        nextShape_.Offset(square.left, square.top);
    } else {
        nextShape_ = plan_.ShapeOn(square);
    }
    raster::SetRectRgn(oldSquare_, old.left, old.top, old.right, old.bottom);
    // What the lens leaves changes with every move: room for the most it can be (the rows above
    // and below the new square, and in each of the shape's rows a run either side of it) is made
    // once, here and in the clip it is copied to, so that no move after the first frame allocates.
    const std::size_t mostBands = std::size_t(settings.LensSize) + 2;
    const std::size_t mostSpans = 2 * mostBands;
    oldArea_.Reserve(mostBands, mostSpans);
    raster::CombineRgn(oldArea_, oldSquare_, nextShape_, raster::RGN_DIFF);
    raster::SelectObject(screen, oldArea_);
    raster::ReserveClipRgn(screen, mostBands, mostSpans);
    PutBackSquare(screen, background, old);
    raster::SelectObject(screen, nextShape_);
    // The clip stays the lens shape: the next frame replaces it in place, which costs less
    // than building a clip of a large shape from nothing.
    ComposeLens(settings, FrozenScreen, centre, square, screen);

    // A copy into storage of the same size, not a swap: a swap would hand the next frame the
    // storage of the frame before the first, which is empty, and its copy would allocate.
    shape_ = nextShape_;
    changed_ = square;
    return spotlit_ ? wholeScreen_ : shape_;
}

void LensRenderer::RestoreScreen(const raster::Bitmap& FrozenScreen, raster::Surface& screen)
{
    if (!changed_)
        return;
    // Outside the lens shape the surface already shows the snapshot, so the whole square can
    // be copied back without a clip; dimmed, it differs from the snapshot everywhere.
    raster::SelectClipRgn(screen, nullptr);
    PutBackSquare(screen, FrozenScreen, spotlit_ ? raster::Union(*changed_, FrozenScreen.Bounds()) : *changed_);
    changed_.reset();
    spotlit_ = false;
}

raster::Bitmap LensRenderer::PaintPermaSurface(const LensSettings& settings, const raster::Bitmap& FrozenScreen)
{
    const bool drawable = plan_.Prepare(settings);
    const int LS = settings.LensSize;
    const raster::Rect square = LensSquare(lastPoint_, settings.LensSize);

    raster::Bitmap image(LS, LS, raster::PixelFormat::Bgr24);
    if (!drawable)
        return image;
    raster::Surface surface(image);
    raster::SelectObject(surface, raster::Pen { raster::Pen::Style::Solid, kPermaKeyColor });
    raster::SelectObject(surface, raster::Brush { raster::Brush::Style::Solid, kPermaKeyColor });
    raster::Rectangle(surface, 0, 0, LS, LS);

    const raster::Rect client { 0, 0, LS, LS };
    raster::SelectClipRgn(surface, &plan_.Shape());
    // Screen coordinates land on the surface pixel over them: the lens square fills the picture.
    raster::SetViewportOrgEx(surface, raster::ClampToInt32(-std::int64_t { square.left }),
        raster::ClampToInt32(-std::int64_t { square.top }), nullptr);
    PutBackSquare(surface, FrozenScreen, square);
    // The cross comes out in the key colour, the surface's pen: see-through in the window.
    ComposeLens(settings, FrozenScreen, lastPoint_, square, surface);
    raster::SelectClipRgn(surface, nullptr);
    raster::SetViewportOrgEx(surface, 0, 0, nullptr);
    // The outline once more without the clip, so that none of it is lost at the shape's edge.
    if (settings.Frame)
        imaging::DrawShapeOutline(surface, client, ShapeIndexOf(settings));
    return image;
}

void LensRenderer::ComposeLens(const LensSettings& settings, const raster::Bitmap& FrozenScreen, raster::Point centre,
    const raster::Rect& square, raster::Surface& target)
{
    const SourceSquare source { { raster::ClampToInt32(centre.x - plan_.SourceOffset()),
                                    raster::ClampToInt32(centre.y - plan_.SourceOffset()) },
        plan_.SourceSize() };
    const int X = square.left;
    const int Y = square.top;
    const int LS = settings.LensSize;
    const bool sourceInside = source.size > 0 && source.origin.x >= 0 && source.origin.y >= 0
        && std::int64_t { source.origin.x } + source.size <= FrozenScreen.Width()
        && std::int64_t { source.origin.y } + source.size <= FrozenScreen.Height();
    const bool turned = settings.Turn != QuarterTurn::None;
    if (!settings.Smooth && sourceInside && !turned && !settings.Grayscale && !settings.Mirrored()) {
        // A plain lens is the stretch itself: stretched straight onto the target under the
        // clip, it gives the very pixels the lens image would carry there, and the grid's
        // inversions are the same there as on the image.
        raster::StretchBlt(target, X, Y, LS, LS, FrozenScreen, source.origin.x, source.origin.y, source.size,
            source.size, RasterOpOf(settings), stretch_);
        if (settings.Grid)
            imaging::InvertGridOn(target, { X, Y }, plan_.GridDivisor(), settings.LensSize, ZoomNumOf(settings),
                ZoomDenOf(settings), gridMasks_);
    } else {
        // Pixels whose source lies outside the snapshot stay as the lens image starts: black.
        raster::Bitmap& lens = LensImage(LS, !settings.Smooth && !sourceInside);
        if (settings.Smooth) {
            SmoothZoom(settings, FrozenScreen, lens, source.origin, source.size);
        } else {
            raster::Surface canvas(lens);
            raster::StretchBlt(canvas, 0, 0, LS, LS, FrozenScreen, source.origin.x, source.origin.y, source.size,
                source.size, RasterOpOf(settings), stretch_);
        }
        DrawLensStages(settings, lens);
        raster::BitBlt(target, X, Y, LS, LS, lens, 0, 0, raster::SRCCOPY);
    }

    // The cross from corner to corner, with the target's own pen.
    raster::MoveToEx(target, X, Y, nullptr);
    raster::LineTo(target, square.right, square.bottom);
    raster::MoveToEx(target, square.right, Y, nullptr);
    raster::LineTo(target, X, square.bottom);

    if (settings.Frame)
        DrawOutline(settings, square, target);
}

void LensRenderer::DrawLensStages(const LensSettings& settings, raster::Bitmap& lens)
{
    const int LS = lens.Width();
    // Both mirrors together are a half turn, and a quarter turn and a half turn are the opposite
    // quarter turn: one pass instead of two, with the same pixels (the grey in between changes
    // each pixel on its own). Without the transfer nothing turns and the mirrors stay.
    const bool halfTurnFolded
        = settings.Turn != QuarterTurn::None && FlipXOf(settings) < 0 && FlipYOf(settings) < 0 && transfer_ != nullptr;
    if (settings.Turn == QuarterTurn::Clockwise)
        imaging::RotateBitmap(lens, lens, halfTurnFolded ? 4 : 1, transfer_, turned_);
    else if (settings.Turn == QuarterTurn::Counterclockwise)
        imaging::RotateBitmap(lens, lens, halfTurnFolded ? 1 : 4, transfer_, turned_);
    if (settings.Grayscale)
        imaging::GrayscaleBitmap(lens);
    if (settings.Mirrored() && !halfTurnFolded) {
        // A negative extent runs from the far edge back to 0, so the mirror covers the same square.
        const int flipX = FlipXOf(settings);
        const int flipY = FlipYOf(settings);
        raster::Surface canvas(lens);
        raster::StretchBlt(canvas, (1 - flipX) * LS / 2, (1 - flipY) * LS / 2, LS * flipX, LS * flipY, lens, 0, 0, LS,
            LS, raster::SRCCOPY, stretch_);
    }
    if (settings.Grid)
        imaging::DrawGrid(
            lens, plan_.GridDivisor(), settings.LensSize, ZoomNumOf(settings), ZoomDenOf(settings), gridMasks_);
}

void LensRenderer::DrawOutline(const LensSettings& settings, const raster::Rect& square, raster::Surface& target)
{
    const raster::Point origin = target.ViewportOrigin();
    const std::int64_t x = std::int64_t { square.left } + origin.x;
    const std::int64_t y = std::int64_t { square.top } + origin.y;
    const bool deviceInRange
        = x >= INT32_MIN && y >= INT32_MIN && x + settings.LensSize <= INT32_MAX && y + settings.LensSize <= INT32_MAX;
    if (!Unpinned(square, settings.LensSize) || !deviceInRange
        || !imaging::OutlineMovesWithSquare(settings.LensSize, { square.left, square.top }, ShapeIndexOf(settings))) {
        imaging::DrawShapeOutline(target, square, ShapeIndexOf(settings));
        return;
    }
    // The ready outline, moved onto the square's device pixels.
    outline_ = plan_.Outline();
    outline_.Offset(static_cast<int>(x), static_cast<int>(y));
    raster::PaintOutline(target, outline_, imaging::BlackPen);
}

raster::Bitmap& LensRenderer::LensImage(int size, bool cleared)
{
    if (ReuseSquare(lensImage_, size) && cleared)
        Blacken(lensImage_);
    return lensImage_;
}

void LensRenderer::SmoothZoom(const LensSettings& settings, const raster::Bitmap& FrozenScreen, raster::Bitmap& lens,
    raster::Point sourceOrigin, int sourceSize)
{
    const int side = std::max(sourceSize, 0);
    // The part of the source square whose pixels lie on the snapshot; the rest is black.
    const raster::Rect onSnapshot {
        static_cast<int>(std::clamp<std::int64_t>(-std::int64_t { sourceOrigin.x }, 0, side)),
        static_cast<int>(std::clamp<std::int64_t>(-std::int64_t { sourceOrigin.y }, 0, side)),
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t { FrozenScreen.Width() } - sourceOrigin.x, 0, side)),
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t { FrozenScreen.Height() } - sourceOrigin.y, 0, side)),
    };
    // The source square is made a few rows at a time as the resampler reads them: at the
    // smallest zoom a large lens's square is tens of megabytes, of which the resampler reads
    // only the rows on the snapshot, and of those only some.
    constexpr int kBlockRows = 16;
    raster::Bitmap& block = smoothRows_;
    if (block.Width() == side && block.Height() == kBlockRows && block.Format() == raster::PixelFormat::Bgr24) {
        Blacken(block);
    } else {
        block = raster::Bitmap {};
        block = raster::Bitmap(side, kBlockRows, raster::PixelFormat::Bgr24);
    }
    SnapshotRows rows(FrozenScreen, sourceOrigin, RasterOpOf(settings), block);
    // Resampled straight into the lens image, which it fills. A source under 2 pixels cannot
    // be resampled; the lens then shows black.
    if (!imaging::SmoothStretchFed(rows, sourceSize, sourceSize, onSnapshot, lens, smoothScratch_))
        Blacken(lens);
}

void LensRenderer::ReleaseScratch()
{
    dimmed_ = raster::Bitmap {};
    dimmedReady_ = false;
    wholeScreen_ = raster::Region {};
    smoothRows_ = raster::Bitmap {};
    smoothScratch_ = imaging::SmoothScratch {};
}

} // namespace lupix::lens
