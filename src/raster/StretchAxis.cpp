#include "StretchAxis.h"

#include "Arithmetic.h"

#include <algorithm>

namespace lupix::raster::stretch {

namespace {

// Both extents up to 2^30: (2i + 1) * m stays below 2^62 and the source start below 2^33.
constexpr std::int64_t kSmallExtent = std::int64_t { 1 } << 30;

// The k in [0, count) for which floor((numerator + k * step) / denominator) >= threshold
// (denominator > 0, step != 0): a prefix or a suffix, as the quotient falls or rises with k.
struct KRange {
    Int128 begin;
    Int128 end;
};

KRange AtLeast(Int128 numerator, std::int64_t step, std::int64_t denominator, Int128 threshold, Int128 count)
{
    // numerator + k * step >= threshold * denominator
    const Int128 gap = threshold * denominator - numerator;
    if (step > 0)
        return { -FloorDiv(-gap, step), count }; // k >= ceil(gap / step)
    return { 0, FloorDiv(-gap, -step) + 1 }; // k <= floor(-gap / -step)
}

// The runs of the destination pixels k in [0, count) of the axis whose first source pixel
// is first(k) + sourceStart and, reducing, whose run ends at last(k) + sourceStart; every run
// has a source pixel in [0, sourceLimit).
template <bool Enlarging, class Quotient>
void StepRuns(
    SourceRun* runs, std::int64_t count, Quotient first, Quotient last, std::int64_t sourceStart, int sourceLimit)
{
    for (std::int64_t k = 0; k < count; ++k) {
        const auto from = first.Value() + sourceStart;
        first.Step();
        if constexpr (Enlarging) {
            runs[k] = { static_cast<int>(from), 1 };
        } else {
            const auto to = last.Value() + sourceStart;
            last.Step();
            const int begin = from < 0 ? 0 : static_cast<int>(from);
            runs[k] = { begin, (to > sourceLimit ? sourceLimit : static_cast<int>(to)) - begin };
        }
    }
}

template <class Quotient>
void FillRuns(SourceRun* runs, std::int64_t count, bool enlarging, Int128 firstNumerator, Int128 lastNumerator,
    std::int64_t step, std::int64_t denominator, std::int64_t sourceStart, int sourceLimit)
{
    const Quotient first(firstNumerator, step, denominator);
    if (enlarging)
        StepRuns<true>(runs, count, first, first, sourceStart, sourceLimit);
    else
        StepRuns<false>(runs, count, first, Quotient(lastNumerator, step, denominator), sourceStart, sourceLimit);
}

} // namespace

SourceRun* RunBuffer::Reserve(std::size_t count)
{
    if (count > capacity_) {
        runs_ = std::make_unique_for_overwrite<SourceRun[]>(count);
        capacity_ = count;
    }
    return runs_.get();
}

// destinationStart and destinationLength (> 0) are in device pixels; sourceStart and
// sourceLength (> 0) in source pixels; visibleLength is the destination bitmap's extent and
// sourceLimit the source bitmap's. The runs are written into `storage`.
Axis BuildAxis(std::int64_t destinationStart, std::int64_t destinationLength, std::int64_t sourceStart,
    std::int64_t sourceLength, bool mirror, int visibleLength, int sourceLimit, RunBuffer& storage)
{
    Axis axis;
    const std::int64_t begin = std::max<std::int64_t>(destinationStart, 0);
    const std::int64_t end = std::min<std::int64_t>(destinationStart + destinationLength, visibleLength);
    if (begin >= end)
        return axis;
    const std::int64_t n = destinationLength;
    const std::int64_t m = sourceLength;
    const std::int64_t direction = mirror ? -1 : 1;
    // Visible pixel k (device pixel begin + k) has index i0 + k * direction along the
    // unmirrored destination.
    const Int128 i0 = mirror ? n - 1 - (begin - destinationStart) : begin - destinationStart;
    const bool enlarging = n >= m;
    // Enlarging: first = floor((2i + 1) m / 2n). Reducing: first = floor(i m / n) and
    // last = floor((i + 1) m / n).
    const Int128 firstNumerator = enlarging ? (2 * i0 + 1) * m : i0 * m;
    const Int128 lastNumerator = enlarging ? firstNumerator : (i0 + 1) * m;
    const std::int64_t step = enlarging ? 2 * m * direction : m * direction;
    const std::int64_t denominator = enlarging ? 2 * n : n;

    // A pixel has a source when its run reaches past source pixel 0 (last >= 1 - sourceStart,
    // or first >= -sourceStart enlarging) and starts before sourceLimit.
    const Int128 count = end - begin;
    const KRange reaches
        = AtLeast(lastNumerator, step, denominator, (enlarging ? 0 : 1) - Int128 { sourceStart }, count);
    const KRange beyond = AtLeast(firstNumerator, step, denominator, Int128 { sourceLimit } - sourceStart, count);
    // The pixels that reach in and do not start beyond: the runs rise with k when step > 0,
    // so that `beyond` is a suffix, and fall otherwise.
    Int128 fed = std::max<Int128>(reaches.begin, 0);
    Int128 fedEnd = std::min<Int128>(reaches.end, count);
    if (step > 0)
        fedEnd = std::min(fedEnd, beyond.begin);
    else
        fed = std::max(fed, beyond.end);
    if (fed >= fedEnd)
        return axis;

    const auto fedCount = static_cast<std::int64_t>(fedEnd - fed);
    axis.first = static_cast<int>(begin + fed);
    axis.last = static_cast<int>(begin + fedEnd);
    axis.runs = storage.Reserve(static_cast<std::size_t>(fedCount));
    const Int128 skip = fed * step;
    if (n <= kSmallExtent && m <= kSmallExtent)
        FillRuns<SteppedQuotient<std::int64_t>>(axis.runs, fedCount, enlarging, firstNumerator + skip,
            lastNumerator + skip, step, denominator, sourceStart, sourceLimit);
    else
        FillRuns<SteppedQuotient<Int128>>(axis.runs, fedCount, enlarging, firstNumerator + skip, lastNumerator + skip,
            step, denominator, sourceStart, sourceLimit);
    return axis;
}

} // namespace lupix::raster::stretch
