#include "Arithmetic.h"
#include "PixelSpan.h"
#include "Transfer.h"

#include <cstring>
#include <vector>

namespace gdi {

namespace {

// The source pixels [begin, begin + count) that feed one destination pixel.
struct SourceRun {
    int begin = 0;
    int count = 0;

    friend bool operator==(const SourceRun&, const SourceRun&) = default;
};

// One axis of a stretch: the destination pixels [first, last) that have a source pixel
// inside the source bitmap, and the run that feeds each of them.
struct Axis {
    int first = 0;
    int last = 0;
    std::vector<SourceRun> runs;
};

// destinationStart and destinationLength (> 0) are in device pixels; sourceStart and
// sourceLength (> 0) in source pixels; visibleLength is the destination bitmap's extent and
// sourceLimit the source bitmap's.
Axis BuildAxis(std::int64_t destinationStart, std::int64_t destinationLength, std::int64_t sourceStart,
               std::int64_t sourceLength, bool mirror, int visibleLength, int sourceLimit)
{
    Axis axis;
    const std::int64_t begin = std::max<std::int64_t>(destinationStart, 0);
    const std::int64_t end = std::min<std::int64_t>(destinationStart + destinationLength, visibleLength);
    if (begin >= end)
        return axis;
    const std::int64_t n = destinationLength;
    const std::int64_t m = sourceLength;
    const std::int64_t direction = mirror ? -1 : 1;
    // Index along the unmirrored destination of the first visible pixel.
    const Int128 i0 = mirror ? n - 1 - (begin - destinationStart) : begin - destinationStart;
    const bool enlarging = n >= m;
    // Enlarging: first = floor((2i + 1) m / 2n). Reducing: first = floor(i m / n) and
    // last = floor((i + 1) m / n).
    SteppedQuotient first = enlarging ? SteppedQuotient((2 * i0 + 1) * m, 2 * m * direction, 2 * n)
                                      : SteppedQuotient(i0 * m, m * direction, n);
    SteppedQuotient last = enlarging ? first : SteppedQuotient((i0 + 1) * m, m * direction, n);
    bool started = false;
    for (std::int64_t device = begin; device < end; ++device, first.Step(), last.Step()) {
        Int128 from = first.Value() + sourceStart;
        Int128 to = enlarging ? from + 1 : last.Value() + sourceStart;
        if (from < 0)
            from = 0;
        if (to > sourceLimit)
            to = sourceLimit;
        if (to <= from) {
            if (started)
                break; // the runs move monotonically, so no later pixel has a source either
            continue;
        }
        if (!started) {
            axis.first = static_cast<int>(device);
            started = true;
        }
        axis.runs.push_back({ static_cast<int>(from), static_cast<int>(to - from) });
        axis.last = static_cast<int>(device) + 1;
    }
    return axis;
}

// Fills count pixels of `out` (source format) from source rows rows.begin.. and the column
// runs, combining several source pixels by AND.
template <int Bytes>
void GatherRow(const Bitmap& source, SourceRun rows, const SourceRun* columns, int count, std::uint8_t* out)
{
    for (int r = 0; r < rows.count; ++r) {
        const std::uint8_t* line = source.ScanLine(rows.begin + r);
        std::uint8_t* pixel = out;
        for (int k = 0; k < count; ++k, pixel += Bytes) {
            const SourceRun run = columns[k];
            const std::uint8_t* in = line + static_cast<std::ptrdiff_t>(run.begin) * Bytes;
            std::uint8_t value[Bytes];
            std::memcpy(value, in, Bytes);
            for (int c = 1; c < run.count; ++c)
                for (int b = 0; b < Bytes; ++b)
                    value[b] &= in[c * Bytes + b];
            if (r == 0) {
                std::memcpy(pixel, value, Bytes);
            } else {
                for (int b = 0; b < Bytes; ++b)
                    pixel[b] &= value[b];
            }
        }
    }
}

using GatherFunction = void (*)(const Bitmap&, SourceRun, const SourceRun*, int, std::uint8_t*);

GatherFunction GatherFor(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Indexed8:
        return GatherRow<1>;
    case PixelFormat::Bgrx32:
        return GatherRow<4>;
    case PixelFormat::Bgr24:
        break;
    }
    return GatherRow<3>;
}

// Fills count destination pixels of a 24- or 32-bit bitmap straight from a 24- or 32-bit
// source, combining several source pixels by AND and inverting through mask. The fourth
// byte of a 32-bit destination pixel is the source's own (combined) or, from 24 bits, 0xFF.
template <int SourceBytes, int TargetBytes>
void StretchRow(const Bitmap& source, SourceRun rows, const SourceRun* columns, int count, std::uint8_t* out,
                std::uint8_t mask)
{
    const std::uint8_t* first = source.ScanLine(rows.begin);
    const std::ptrdiff_t stride = source.Stride();
    for (int k = 0; k < count; ++k, out += TargetBytes) {
        const SourceRun run = columns[k];
        const std::uint8_t* in = first + static_cast<std::ptrdiff_t>(run.begin) * SourceBytes;
        std::uint8_t b = in[0];
        std::uint8_t g = in[1];
        std::uint8_t r = in[2];
        std::uint8_t x = SourceBytes == 4 ? in[SourceBytes - 1] : 0xFF;
        if (run.count > 1 || rows.count > 1) {
            for (int row = 0; row < rows.count; ++row, in += stride)
                for (int c = 0; c < run.count; ++c) {
                    const std::uint8_t* pixel = in + c * SourceBytes;
                    b &= pixel[0];
                    g &= pixel[1];
                    r &= pixel[2];
                    if constexpr (SourceBytes == 4)
                        x &= pixel[SourceBytes - 1];
                }
        }
        out[0] = b ^ mask;
        out[1] = g ^ mask;
        out[2] = r ^ mask;
        if constexpr (TargetBytes == 4)
            out[TargetBytes - 1] = x;
    }
}

using StretchRowFunction = void (*)(const Bitmap&, SourceRun, const SourceRun*, int, std::uint8_t*, std::uint8_t);

// The direct row function for a pair of true-colour formats; nullptr for 8-bit pixels.
StretchRowFunction StretchRowFor(PixelFormat from, PixelFormat to)
{
    if (from == PixelFormat::Indexed8 || to == PixelFormat::Indexed8)
        return nullptr;
    if (from == PixelFormat::Bgr24)
        return to == PixelFormat::Bgr24 ? StretchRow<3, 3> : StretchRow<3, 4>;
    return to == PixelFormat::Bgr24 ? StretchRow<4, 3> : StretchRow<4, 4>;
}

} // namespace

bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop)
{
    if (rop != SRCCOPY && rop != NOTSRCCOPY)
        return false;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return true;
    auto start = [](std::int64_t origin, std::int64_t extent) { return extent < 0 ? origin + extent : origin; };
    auto length = [](std::int64_t extent) { return extent < 0 ? -extent : extent; };
    Bitmap& target = destination.Target();
    Axis columns = BuildAxis(start(std::int64_t { x } + destination.ViewportOrigin().x, width), length(width),
                             start(sourceX, sourceWidth), length(sourceWidth), (width < 0) != (sourceWidth < 0),
                             target.Width(), source.Width());
    Axis rows = BuildAxis(start(std::int64_t { y } + destination.ViewportOrigin().y, height), length(height),
                          start(sourceY, sourceHeight), length(sourceHeight), (height < 0) != (sourceHeight < 0),
                          target.Height(), source.Height());
    const Rect area { columns.first, rows.first, columns.last, rows.last };
    if (area.IsEmpty())
        return true;

    // Mirroring a bitmap onto itself reads pixels that the same call overwrites: read from a
    // copy of the part that is read.
    const Bitmap* from = &source;
    Bitmap copy;
    if (&source == &target) {
        Rect read { INT32_MAX, INT32_MAX, 0, 0 };
        for (const SourceRun& run : columns.runs) {
            read.left = std::min(read.left, run.begin);
            read.right = std::max(read.right, run.begin + run.count);
        }
        for (const SourceRun& run : rows.runs) {
            read.top = std::min(read.top, run.begin);
            read.bottom = std::max(read.bottom, run.begin + run.count);
        }
        copy = detail::CopyOfArea(source, read);
        for (SourceRun& run : columns.runs)
            run.begin -= read.left;
        for (SourceRun& run : rows.runs)
            run.begin -= read.top;
        from = &copy;
    }

    const GatherFunction gather = GatherFor(from->Format());
    const StretchRowFunction direct = StretchRowFor(from->Format(), target.Format());
    const std::uint8_t mask = rop == NOTSRCCOPY ? 0xFF : 0x00;
    const bool sameFormat = from->Format() == target.Format();
    const auto fromPixels = detail::SourceOf(*from);
    const auto toPixels = detail::SourceOf(target);
    const auto inversion = rop == NOTSRCCOPY ? detail::Inversion::Invert : detail::Inversion::None;
    const int targetBytes = BytesPerPixel(target.Format());
    std::vector<std::uint8_t> buffer(sameFormat || direct != nullptr ? 0 : static_cast<std::size_t>(area.Width()) * BytesPerPixel(from->Format()));

    destination.ForEachDrawableRect(area, [&](const Rect& piece) {
        const int count = static_cast<int>(piece.Width());
        const SourceRun* pieceColumns = columns.runs.data() + (piece.left - columns.first);
        const std::size_t rowBytes = static_cast<std::size_t>(count) * targetBytes;
        const std::uint8_t* previousOut = nullptr;
        SourceRun previousRows;
        for (int row = piece.top; row < piece.bottom; ++row) {
            const SourceRun sourceRows = rows.runs[static_cast<std::size_t>(row - rows.first)];
            std::uint8_t* out = target.ScanLine(row) + static_cast<std::ptrdiff_t>(piece.left) * targetBytes;
            if (previousOut != nullptr && sourceRows == previousRows) {
                // An enlarged row repeats the row above it.
                std::memcpy(out, previousOut, rowBytes);
                continue;
            }
            if (direct != nullptr) {
                direct(*from, sourceRows, pieceColumns, count, out, mask);
            } else if (sameFormat) {
                gather(*from, sourceRows, pieceColumns, count, out);
                if (inversion == detail::Inversion::Invert)
                    detail::InvertSpan(out, target.Format(), count);
            } else {
                gather(*from, sourceRows, pieceColumns, count, buffer.data());
                detail::ConvertSpan(buffer.data(), fromPixels, out, toPixels, count, inversion);
            }
            previousOut = out;
            previousRows = sourceRows;
        }
        destination.AddDamage(piece);
    });
    return true;
}

bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Surface& source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop)
{
    const std::int64_t deviceX = std::int64_t { sourceX } + source.ViewportOrigin().x;
    const std::int64_t deviceY = std::int64_t { sourceY } + source.ViewportOrigin().y;
    if (deviceX != static_cast<int>(deviceX) || deviceY != static_cast<int>(deviceY))
        return rop == SRCCOPY || rop == NOTSRCCOPY;
    return StretchBlt(destination, x, y, width, height, source.Target(), static_cast<int>(deviceX),
                      static_cast<int>(deviceY), sourceWidth, sourceHeight, rop);
}

} // namespace gdi
