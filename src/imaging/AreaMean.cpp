/*
 * Each grid pixel becomes the rounded mean of a block of source pixels, its column span worked out
 * once and its row span once per grid row. Spans follow from the whole grid and not from the part,
 * so a picture written in several parts matches one written at once.
 */
#include "AreaMean.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lupix::imaging {

namespace {

// Where grid pixel `index` of `count` starts along an axis of `length` source pixels.
int SourceStart(int index, int count, std::int64_t length) { return static_cast<int>(index * length / count); }

} // namespace

void WriteAreaMean(
    const raster::Bitmap& source, const AreaGrid& grid, std::uint8_t* pixels, int stride, const raster::Rect& part)
{
    if (source.Format() != raster::PixelFormat::Bgrx32)
        throw std::invalid_argument("an area mean is taken of four-byte pixels");
    if (part.IsEmpty())
        return;
    const raster::Rect bounds = source.Bounds();
    const raster::Rect& from = grid.from;
    // The source columns under each grid column of the part, worked out once for every row.
    std::vector<std::pair<int, int>> columns;
    columns.reserve(static_cast<std::size_t>(part.Width()));
    for (int x = part.left; x < part.right; ++x) {
        // Five source pixels over two columns start at 0 and 2, giving the spans 0 to 2 and 2 to
        // 5.
        const int first = SourceStart(x, grid.width, from.Width());
        // Where the grid is finer than the source, first + 1 keeps one pixel in the span: two
        // pixels over four columns start at 0, 0, 1, 1. Clamping can leave a column off the source
        // with its left beyond its right.
        columns.emplace_back(std::max(from.left + first, bounds.left),
            std::min(from.left + std::max(SourceStart(x + 1, grid.width, from.Width()), first + 1), bounds.right));
    }
    for (int y = part.top; y < part.bottom; ++y) {
        const int start = SourceStart(y, grid.height, from.Height());
        const int top = std::max(from.top + start, bounds.top);
        const int bottom
            = std::min(from.top + std::max(SourceStart(y + 1, grid.height, from.Height()), start + 1), bounds.bottom);
        // `pixels` is where the grid's own origin lies, not the part's corner.
        std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride + part.left * 4;
        for (const auto& [left, right] : columns) {
            // 32 bits hold the sums of blocks up to about 16.8 million pixels.
            std::uint32_t sum[4] = {};
            for (int v = top; v < bottom; ++v) {
                const std::uint8_t* in = source.ScanLine(v) + left * 4;
                for (int u = left; u < right; ++u, in += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += in[c];
            }
            // Both spans are tested because two reversed ones would multiply to a positive count.
            const std::uint32_t count = left < right && top < bottom ? std::uint32_t(right - left) * (bottom - top) : 0;
            // Half the count is added to round half up: 1 and 2 give (3 + 1) / 2 = 2.
            for (int c = 0; c < 4; ++c)
                out[c] = count == 0 ? 0 : static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            out += 4;
        }
    }
}

raster::Bitmap AreaMean(const raster::Bitmap& source, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    raster::Bitmap mean(width, height, raster::PixelFormat::Bgrx32);
    WriteAreaMean(
        source, { source.Bounds(), width, height }, mean.ScanLine(0), static_cast<int>(mean.RowBytes()), mean.Bounds());
    return mean;
}

} // namespace lupix::imaging
