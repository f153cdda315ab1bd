#include "Arithmetic.h"
#include "PixelSpan.h"
#include "Transfer.h"

#include <cstring>
#include <vector>

namespace lupix::raster {

namespace {

// The source block mapped onto the parallelogram P0 + s * A + t * B (s, t in [0, 1]),
// A = P1 - P0, B = P2 - P0. For a destination point d, with the doubled offset
// D = 2d - 2P0 (so that pixel centres are whole numbers):
//   s = cross(D, B) / (2 det),  t = cross(A, D) / (2 det),  det = cross(A, B),
// and the source pixel is (floor(width * s), floor(height * t)).
struct Mapping {
    Int128 p0x, p0y, ax, ay, bx, by, det;
    Int128 width, height;

    // Numerators of width * s and height * t over 2 det, for the centre of pixel (x, y).
    Int128 NumeratorU(std::int64_t x, std::int64_t y) const
    {
        Int128 dx = 2 * Int128 { x } + 1 - 2 * p0x;
        Int128 dy = 2 * Int128 { y } + 1 - 2 * p0y;
        return width * (dx * by - dy * bx);
    }
    Int128 NumeratorV(std::int64_t x, std::int64_t y) const
    {
        Int128 dx = 2 * Int128 { x } + 1 - 2 * p0x;
        Int128 dy = 2 * Int128 { y } + 1 - 2 * p0y;
        return height * (ax * dy - ay * dx);
    }
    Int128 Denominator() const { return 2 * det; }
    // Change of the numerators for one pixel to the right.
    Int128 StepU() const { return width * 2 * by; }
    Int128 StepV() const { return -height * 2 * ay; }
};

} // namespace

bool PlgBlt(Surface& destination, const Point points[3], const Bitmap& source, int sourceX, int sourceY, int width,
    int height, const Bitmap* mask, int /*maskX*/, int /*maskY*/)
{
    if (points == nullptr || mask != nullptr || width <= 0 || height <= 0)
        return false;
    const Point origin = destination.ViewportOrigin();
    Mapping map {};
    map.p0x = Int128 { points[0].x } + origin.x;
    map.p0y = Int128 { points[0].y } + origin.y;
    map.ax = Int128 { points[1].x } - points[0].x;
    map.ay = Int128 { points[1].y } - points[0].y;
    map.bx = Int128 { points[2].x } - points[0].x;
    map.by = Int128 { points[2].y } - points[0].y;
    map.det = map.ax * map.by - map.ay * map.bx;
    map.width = width;
    map.height = height;
    if (map.det == 0)
        return false;

    // Bounding box of the parallelogram, in device pixels: sums of three 32-bit values, which
    // 64 bits hold.
    Int128 xs[4] = { map.p0x, map.p0x + map.ax, map.p0x + map.bx, map.p0x + map.ax + map.bx };
    Int128 ys[4] = { map.p0y, map.p0y + map.ay, map.p0y + map.by, map.p0y + map.ay + map.by };
    Int128 minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, xs[k]);
        maxX = std::max(maxX, xs[k]);
        minY = std::min(minY, ys[k]);
        maxY = std::max(maxY, ys[k]);
    }
    Bitmap& target = destination.Target();
    Rect area = Intersect(ClampedRect(static_cast<std::int64_t>(minX), static_cast<std::int64_t>(minY),
                              static_cast<std::int64_t>(maxX), static_cast<std::int64_t>(maxY)),
        target.Bounds());
    // The source pixels the block may read, inside the source bitmap.
    const Rect readable
        = Intersect(ClampedRect(sourceX, sourceY, std::int64_t { sourceX } + width, std::int64_t { sourceY } + height),
            source.Bounds());
    if (area.IsEmpty() || readable.IsEmpty())
        return true;

    const Bitmap* from = &source;
    Bitmap copy;
    std::int64_t readOffsetX = sourceX;
    std::int64_t readOffsetY = sourceY;
    if (&source == &target) {
        copy = detail::CopyOfArea(source, readable);
        from = &copy;
        readOffsetX -= readable.left;
        readOffsetY -= readable.top;
    }
    // Block pixel (u, v) is readable when readable's block coordinates contain it.
    const Rect block { static_cast<int>(readable.left - std::int64_t { sourceX }),
        static_cast<int>(readable.top - std::int64_t { sourceY }),
        static_cast<int>(readable.right - std::int64_t { sourceX }),
        static_cast<int>(readable.bottom - std::int64_t { sourceY }) };

    const int sourceBytes = BytesPerPixel(from->Format());
    const int targetBytes = BytesPerPixel(target.Format());
    const auto fromPixels = detail::SourceOf(*from);
    const auto toPixels = detail::SourceOf(target);
    // Source pixels are gathered a chunk at a time into a buffer on the stack, so a transfer
    // allocates nothing for its rows however wide they are.
    constexpr int kChunkPixels = 1024;
    alignas(16) std::uint8_t buffer[kChunkPixels * 4];
    const Int128 denominator = map.Denominator();
    // When a step to the right moves the source position by whole pixels (every quarter or
    // half turn at unit scale), the source pixel can be stepped instead of divided out.
    const bool wholeSteps = map.StepU() % denominator == 0 && map.StepV() % denominator == 0;
    const std::int64_t stepU = wholeSteps ? static_cast<std::int64_t>(map.StepU() / denominator) : 0;
    const std::int64_t stepV = wholeSteps ? static_cast<std::int64_t>(map.StepV() / denominator) : 0;

    // Gathers `count` source pixels into the buffer, starting at block pixel (u, v) and moving
    // by (du, dv) block pixels for each one.
    auto gather = [&](std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int count) {
        const std::uint8_t* in = from->ScanLine(static_cast<int>(v + readOffsetY))
            + static_cast<std::ptrdiff_t>(u + readOffsetX) * sourceBytes;
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(dv) * from->Stride() + du * sourceBytes;
        std::uint8_t* out = buffer;
        switch (sourceBytes) {
        case 3:
            for (int k = 0; k < count; ++k, in += step, out += 3)
                std::memcpy(out, in, 3);
            break;
        case 4:
            for (int k = 0; k < count; ++k, in += step, out += 4)
                std::memcpy(out, in, 4);
            break;
        default:
            for (int k = 0; k < count; ++k, in += step, out += sourceBytes)
                std::memcpy(out, in, static_cast<std::size_t>(sourceBytes));
            break;
        }
    };
    // Without a change of format, a run that walks down a source column (every quarter turn)
    // is copied pixel by pixel straight into its row of the target. A 24-bit pixel moves as a
    // 4-byte word whose fourth byte the next pixel of the run overwrites; the run's last pixel
    // moves as 3 bytes, and so does every pixel of a column whose fourth byte could lie past
    // the source's storage.
    const bool copyColumns = from->Format() == target.Format() && stepU == 0;
    auto copyColumn = [&](std::int64_t u, std::int64_t v, std::int64_t dv, int row, int runStart, int runLength) {
        const std::uint8_t* in = from->ScanLine(static_cast<int>(v + readOffsetY))
            + static_cast<std::ptrdiff_t>(u + readOffsetX) * sourceBytes;
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(dv) * from->Stride();
        std::uint8_t* out = target.ScanLine(row) + static_cast<std::ptrdiff_t>(runStart) * targetBytes;
        int k = 0;
        if (sourceBytes == 3) {
            const bool wordsInside
                = u + readOffsetX < from->Width() - 1 || from->RowBytes() > static_cast<std::size_t>(from->Width()) * 3;
            if (wordsInside)
                for (; k + 1 < runLength; ++k, in += step, out += 3)
                    std::memcpy(out, in, 4);
            for (; k < runLength; ++k, in += step, out += 3)
                std::memcpy(out, in, 3);
        } else if (sourceBytes == 4) {
            for (; k < runLength; ++k, in += step, out += 4)
                std::memcpy(out, in, 4);
        } else {
            for (; k < runLength; ++k, in += step, out += sourceBytes)
                std::memcpy(out, in, static_cast<std::size_t>(sourceBytes));
        }
        destination.AddDamage({ runStart, row, runStart + runLength, row + 1 });
    };
    auto put = [&](int row, int runStart, int runLength) {
        std::uint8_t* out = target.ScanLine(row) + static_cast<std::ptrdiff_t>(runStart) * targetBytes;
        detail::ConvertSpan(buffer, fromPixels, out, toPixels, runLength, detail::Inversion::None);
        destination.AddDamage({ runStart, row, runStart + runLength, row + 1 });
    };

    // A row's source pixels under whole steps: those of columns piece.left + [first, last),
    // starting at block pixel (u, v).
    struct RowSource {
        std::int64_t u;
        std::int64_t v;
        std::int64_t first;
        std::int64_t last;
    };
    auto rowSource = [&](const Rect& piece, int row) {
        // The columns whose source pixel lies in the block, solved per axis: with a step of s
        // block pixels per column from p, column k is inside while low <= p + s k < high.
        RowSource source { static_cast<std::int64_t>(FloorDiv(map.NumeratorU(piece.left, row), denominator)),
            static_cast<std::int64_t>(FloorDiv(map.NumeratorV(piece.left, row), denominator)), 0,
            std::int64_t { piece.right } - piece.left };
        auto narrow = [&source](std::int64_t p, std::int64_t step, std::int64_t low, std::int64_t high) {
            if (step == 0) {
                if (p < low || p >= high)
                    source.last = source.first;
                return;
            }
            // k > (low - p - 1) / step and k < (high - p) / step, or the reverse for a
            // negative step.
            const std::int64_t a = step > 0 ? low - p : p - high + 1;
            const std::int64_t b = step > 0 ? high - p : p - low + 1;
            const std::int64_t s = step > 0 ? step : -step;
            source.first = std::max(source.first, static_cast<std::int64_t>(FloorDiv(a + s - 1, s)));
            source.last = std::min(source.last, static_cast<std::int64_t>(FloorDiv(b + s - 1, s)));
        };
        narrow(source.u, stepU, block.left, block.right);
        narrow(source.v, stepV, block.top, block.bottom);
        return source;
    };
    // A turn reads a source column for each destination row. Rows are done in bands, a short
    // stretch of columns of every row of the band at a time, so that the source lines the band
    // reads are read again from the cache rather than from memory; each pixel is written once,
    // from its own source pixel, whatever the order.
    constexpr int kBandRows = 16;
    constexpr int kBandColumns = 64;

    destination.ForEachDrawableRect(area, [&](const Rect& piece) {
        if (wholeSteps) {
            for (int top = piece.top; top < piece.bottom; top += kBandRows) {
                const int rows = std::min(kBandRows, piece.bottom - top);
                RowSource sources[kBandRows];
                std::int64_t begin = INT64_MAX;
                std::int64_t end = INT64_MIN;
                for (int r = 0; r < rows; ++r) {
                    sources[r] = rowSource(piece, top + r);
                    if (sources[r].first < sources[r].last) {
                        begin = std::min(begin, sources[r].first);
                        end = std::max(end, sources[r].last);
                    }
                }
                for (std::int64_t k = begin; k < end; k += kBandColumns) {
                    for (int r = 0; r < rows; ++r) {
                        const RowSource& source = sources[r];
                        const std::int64_t from = std::max(source.first, k);
                        const std::int64_t to = std::min(source.last, k + kBandColumns);
                        if (from >= to)
                            continue;
                        const int runLength = static_cast<int>(to - from);
                        if (copyColumns) {
                            copyColumn(source.u, source.v + stepV * from, stepV, top + r,
                                static_cast<int>(piece.left + from), runLength);
                            continue;
                        }
                        gather(source.u + stepU * from, source.v + stepV * from, stepU, stepV, runLength);
                        put(top + r, static_cast<int>(piece.left + from), runLength);
                    }
                }
            }
            return;
        }
        for (int row = piece.top; row < piece.bottom; ++row) {
            int runStart = -1;
            int runLength = 0;
            for (int column = piece.left; column < piece.right; ++column) {
                const Int128 u = FloorDiv(map.NumeratorU(column, row), denominator);
                const Int128 v = FloorDiv(map.NumeratorV(column, row), denominator);
                const bool inside = u >= block.left && u < block.right && v >= block.top && v < block.bottom;
                if (inside) {
                    if (runStart < 0)
                        runStart = column;
                    const std::uint8_t* in = from->ScanLine(static_cast<int>(v + readOffsetY))
                        + static_cast<std::ptrdiff_t>(u + readOffsetX) * sourceBytes;
                    if (runLength == kChunkPixels) {
                        put(row, runStart, runLength);
                        runStart += runLength;
                        runLength = 0;
                    }
                    std::memcpy(buffer + static_cast<std::size_t>(runLength) * sourceBytes, in, sourceBytes);
                    ++runLength;
                } else if (runStart >= 0) {
                    break; // a row crosses a parallelogram once
                }
            }
            if (runLength > 0)
                put(row, runStart, runLength);
        }
    });
    return true;
}

bool PlgBlt(Surface& destination, const Point points[3], const Surface& source, int sourceX, int sourceY, int width,
    int height, const Bitmap* mask, int maskX, int maskY)
{
    return detail::FromSourceSurface(source, sourceX, sourceY, [&](const Bitmap& bitmap, int deviceX, int deviceY) {
        return PlgBlt(destination, points, bitmap, deviceX, deviceY, width, height, mask, maskX, maskY);
    });
}

} // namespace lupix::raster
