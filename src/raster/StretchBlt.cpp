/*
 * Stretches a rectangle of source pixels onto a surface, copying or inverting it, by working out
 * first which source pixels feed each destination column and row. Those runs are built once per
 * call and then indexed by every drawable piece of the destination. Pairs of formats that move
 * bytes take a shuffle or a one-pixel pick when neither axis reduces, and an AND over the runs
 * otherwise; pairs with one 8-bit side gather a row in the source format and convert it. The
 * working storage lives in a scratch object that either the call or its caller owns.
 */
#include "PixelSpan.h"
#include "StretchAxis.h"
#include "StretchRows.h"
#include "StretchScratch.h"
#include "StretchShuffle.h"
#include "Transfer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lupix::raster {

namespace {

using namespace stretch;

// The row functions of a pair of formats that moves bytes: 8-bit to 8-bit or between
// true-colour formats. None for the others, which go through colours.
struct ByteTransfer {
    // Takes column runs and row counts of any length, so it also serves where an axis reduces.
    CombineRowFunction combine = nullptr;
    // Reads only the begin of each run and a single source row, so it is right only where neither
    // axis reduces.
    PickRowFunction pick = nullptr;
    // May be nullptr while the other two are set, so it needs a test of its own.
    ShufflePlanFiller plan = nullptr;
};

template <int SourceBytes, int TargetBytes> ByteTransfer ByteTransferOf()
{
    return { CombineRow<SourceBytes, TargetBytes>, PickRow<SourceBytes, TargetBytes>,
        ShufflePlanFillerFor(SourceBytes, TargetBytes) };
}

// An 8-bit side matches only another 8-bit side; a mixed pair gets three null pointers, which
// sends the stretch through colours.
ByteTransfer ByteTransferFor(PixelFormat from, PixelFormat to)
{
    if (from == PixelFormat::Indexed8 || to == PixelFormat::Indexed8)
        return from == to ? ByteTransferOf<1, 1>() : ByteTransfer {};
    if (from == PixelFormat::Bgr24)
        return to == PixelFormat::Bgr24 ? ByteTransferOf<3, 3>() : ByteTransferOf<3, 4>();
    // Here neither side is 8-bit and the source is not Bgr24, so it is handled as four bytes per
    // pixel.
    return to == PixelFormat::Bgr24 ? ByteTransferOf<4, 3>() : ByteTransferOf<4, 4>();
}

} // namespace

bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop)
{
    // Lives for this call alone, so its storage is allocated anew each time; the overload below
    // lets a caller keep it.
    StretchScratch scratch;
    return StretchBlt(
        destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop, scratch);
}

bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop, StretchScratch& scratch)
{
    if (rop != SRCCOPY && rop != NOTSRCCOPY)
        return false;
    // BuildAxis divides by these lengths and needs them positive, so an empty stretch ends here as
    // a success that draws nothing.
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return true;
    // A negative extent runs back from its origin: x = 10 with width = -4 covers [6, 10), start 6
    // and length 4. The 64-bit arithmetic keeps the negation and the sums from overflowing int.
    auto start = [](std::int64_t origin, std::int64_t extent) { return extent < 0 ? origin + extent : origin; };
    auto length = [](std::int64_t extent) { return extent < 0 ? -extent : extent; };
    Bitmap& target = destination.Target();
    // The axis is mirrored only when exactly one of the two widths is negative; two negative
    // widths cancel out.
    Axis columns = BuildAxis(start(std::int64_t { x } + destination.ViewportOrigin().x, width), length(width),
        start(sourceX, sourceWidth), length(sourceWidth), (width < 0) != (sourceWidth < 0), target.Width(),
        source.Width(), scratch.columns);
    Axis rows = BuildAxis(start(std::int64_t { y } + destination.ViewportOrigin().y, height), length(height),
        start(sourceY, sourceHeight), length(sourceHeight), (height < 0) != (sourceHeight < 0), target.Height(),
        source.Height(), scratch.rows);
    // An axis with no fed pixels keeps first and last at 0, which makes the area empty. Past this
    // test both axes have at least one run.
    const Rect area { columns.first, rows.first, columns.last, rows.last };
    if (area.IsEmpty())
        return true;

    // Mirroring a bitmap onto itself reads pixels that the same call overwrites: read from a
    // copy of the part that is read.
    const Bitmap* from = &source;
    if (&source == &target) {
        // Starts inside out, so that the first run on each axis sets both edges; the result is the
        // bounding box of all the runs.
        Rect read { INT32_MAX, INT32_MAX, 0, 0 };
        for (const SourceRun& run : columns.Runs()) {
            read.left = std::min(read.left, run.begin);
            read.right = std::max(read.right, run.begin + run.count);
        }
        for (const SourceRun& run : rows.Runs()) {
            read.top = std::min(read.top, run.begin);
            read.bottom = std::max(read.bottom, run.begin + run.count);
        }
        detail::CopyAreaInto(source, read, scratch.copy);
        // The copy's pixel (0, 0) is the read area's corner, so the runs must move with it: with
        // read.left = 40, a run at 43 becomes 3. BuildAxis rewrites the runs on the next call.
        for (SourceRun& run : columns.Runs())
            run.begin -= read.left;
        for (SourceRun& run : rows.Runs())
            run.begin -= read.top;
        from = &scratch.copy;
    }

    // From here on, formats, stride and row bytes must come from `from`, not `source`, as the
    // copy's rows may be shorter.
    const int sourceBytes = BytesPerPixel(from->Format());
    const int targetBytes = BytesPerPixel(target.Format());
    const std::uint8_t* const sourceRow0 = from->ScanLine(0);
    const std::ptrdiff_t sourceStride = from->Stride();
    std::uint8_t* const targetRow0 = target.ScanLine(0);
    const std::ptrdiff_t targetStride = target.Stride();

    const ByteTransfer bytes = ByteTransferFor(from->Format(), target.Format());
    const PixelMasks masks = PixelMasksFor(sourceBytes, targetBytes, from->RowBytes(), rop == NOTSRCCOPY);
    // Columns that do not reduce take one source pixel each.
    const bool picking = bytes.pick != nullptr && length(width) >= length(sourceWidth);
    // Rows that do not reduce take one source row each.
    const bool pickingRows = picking && length(height) >= length(sourceHeight);
    ShufflePlan& plan = scratch.plan;
    // A reused scratch may still hold the blocks of an earlier call, and CoverOf is given this
    // plan even when no planner runs below.
    plan.windows.clear();
    ShuffleRowsFunction shuffle = nullptr;
    if (pickingRows && bytes.plan != nullptr) {
        const int blockBytes = ShuffleBlockBytes();
        bytes.plan(plan, columns.runs, static_cast<int>(area.Width()), from->RowBytes(), blockBytes, 2);
        if (plan.windows.empty() && blockBytes > 16) // a source row shorter than a wide window
            bytes.plan(plan, columns.runs, static_cast<int>(area.Width()), from->RowBytes(), 16, 2);
        // Chosen after planning, as it depends on the block and window sizes the plan ended up
        // with. Without a function the blocks are dropped, leaving the row to pick.
        shuffle = ShuffleRowsFor(plan);
        if (shuffle == nullptr)
            plan.windows.clear();
    }

    // Pairs with an 8-bit side go through colours, a row at a time.
    const GatherFunction gather = GatherFor(from->Format());
    const auto fromPixels = detail::SourceOf(*from);
    const auto toPixels = detail::SourceOf(target);
    const auto inversion = rop == NOTSRCCOPY ? detail::Inversion::Invert : detail::Inversion::None;
    std::vector<std::uint8_t>& buffer = scratch.buffer;
    if (bytes.combine == nullptr && buffer.size() < static_cast<std::size_t>(area.Width()) * sourceBytes)
        buffer.resize(static_cast<std::size_t>(area.Width()) * sourceBytes);

    destination.ForEachDrawableRect(area, [&](const Rect& piece) {
        const int count = static_cast<int>(piece.Width());
        // Runs and plan blocks count from area.left, not from the piece. With area.left = 20, a
        // piece over [24, 40) has left = 4 and right = 20. For the same reason pieceRows.out
        // points at the area's left column.
        const int left = piece.left - area.left;
        const int right = piece.right - area.left;
        const SourceRun* pieceColumns = columns.runs + left;
        const PieceRows pieceRows { rows.runs + (piece.top - rows.first), static_cast<int>(piece.Height()), sourceRow0,
            sourceStride, targetRow0 + piece.top * targetStride + static_cast<std::ptrdiff_t>(area.left) * targetBytes,
            targetStride };
        if (pickingRows) {
            const PieceCover cover = CoverOf(plan, targetBytes, left, right);
            if (cover.first != cover.last)
                shuffle(plan, cover.first, cover.last, left * targetBytes, right * targetBytes, pieceRows, masks);
            // Pixels [left, headEnd) and [tailBegin, right) are those the blocks leave over.
            // Either count may be zero, for which pick writes nothing.
            if (cover.headEnd > left || right > cover.tailBegin) {
                for (int k = 0; k < pieceRows.count; ++k) {
                    const std::uint8_t* line = pieceRows.Line(k);
                    std::uint8_t* out = pieceRows.out + k * targetStride;
                    bytes.pick(line, pieceColumns, cover.headEnd - left, out + left * targetBytes, masks);
                    bytes.pick(line, pieceColumns + (cover.tailBegin - left), right - cover.tailBegin,
                        out + cover.tailBegin * targetBytes, masks);
                }
            }
            destination.AddDamage(piece);
            return;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(count) * targetBytes;
        // Two source rows enlarged to six give repeats of 3 and 3: each is made once and copied
        // twice.
        for (int k = 0, repeats = 0; k < pieceRows.count; k += repeats) {
            // Enlarged rows come in runs of rows made from the same source rows.
            repeats = pieceRows.RepeatsAt(k);
            std::uint8_t* out = pieceRows.out + k * targetStride + left * targetBytes;
            const SourceRun sourceRows = pieceRows.runs[k];
            if (bytes.combine != nullptr) {
                bytes.combine(pieceRows.Line(k), sourceStride, sourceRows.count, pieceColumns, count, out, masks);
            } else {
                // The AND works on raw source bytes, palette indices for an 8-bit source, and
                // inversion follows in ConvertSpan, just as combine flips only after its AND.
                gather(*from, sourceRows, pieceColumns, count, buffer.data());
                detail::ConvertSpan(buffer.data(), fromPixels, out, toPixels, count, inversion);
            }
            // Copies just the piece's own bytes, so pixels beside it stay untouched.
            for (int r = 1; r < repeats; ++r)
                std::memcpy(out + r * targetStride, out, rowBytes);
        }
        destination.AddDamage(piece);
    });
    return true;
}

// The extents keep their signs on the way through, so mirroring is still decided in the bitmap
// overload.
bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Surface& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop)
{
    return detail::FromSourceSurface(source, sourceX, sourceY, [&](const Bitmap& bitmap, int deviceX, int deviceY) {
        return StretchBlt(destination, x, y, width, height, bitmap, deviceX, deviceY, sourceWidth, sourceHeight, rop);
    });
}

} // namespace lupix::raster
