/*
 * Turns rectangles and existing regions into new regions by writing sorted bands of runs through a
 * builder that keeps the form canonical. Combining two regions cuts the y axis at both regions'
 * band edges, merges the two run lists of each slice, and closes the slice as a band. The inner
 * border and the non-copy modes of the combine call rest on that same run merge. A band's runs are
 * appended to the shared run vector first, and closing the band then works out which runs are new,
 * so bands have to be finished one at a time, from top to bottom.
 */
#include "Region.h"

#include <algorithm>
#include <cassert>
#include <optional>

namespace lupix::raster {

Region::Region(const Rect& rect)
{
    // An empty rectangle stores no band, so the region is Null and its bounds stay at their
    // default.
    if (!rect.IsEmpty()) {
        bands_.push_back({ rect.top, rect.bottom, 0, 1 });
        spans_.push_back({ rect.left, rect.right });
        bounds_ = rect;
    }
}

RegionKind Region::Kind() const
{
    if (bands_.empty())
        return RegionKind::Null;
    // Counting is enough because the form is canonical: two stacked bands with the same runs would
    // already be one band, so a rectangle has exactly one band and one run.
    return bands_.size() == 1 && spans_.size() == 1 ? RegionKind::Simple : RegionKind::Complex;
}

// Binary search over the bottoms, which rise with the bands. With bands [0, 5) and [5, 9), y = 5
// gives index 1, because a bottom is exclusive. When y falls in a gap the band found starts below
// y, so a caller has to check its top as well.
std::size_t Region::FirstBandBelow(int y) const
{
    auto it = std::upper_bound(
        bands_.begin(), bands_.end(), y, [](int value, const Band& band) { return value < band.bottom; });
    return static_cast<std::size_t>(it - bands_.begin());
}

std::size_t Region::PixelCount() const
{
    // Edges are widened to 64 bits before subtracting, since a width or height can exceed the int
    // range.
    std::size_t count = 0;
    for (const Band& band : bands_)
        for (const Span& span : SpansOf(band))
            count += static_cast<std::size_t>(std::int64_t { band.bottom } - band.top)
                * static_cast<std::size_t>(std::int64_t { span.right } - span.left);
    return count;
}

void Region::Offset(int dx, int dy)
{
    if (bands_.empty())
        return;
    // Every band and run lies within the bounds, so checking the four outer edges in 64 bits shows
    // that none of the int additions below can overflow.
    const bool pinsNothing = std::int64_t { bounds_.left } + dx >= INT32_MIN
        && std::int64_t { bounds_.right } + dx <= INT32_MAX && std::int64_t { bounds_.top } + dy >= INT32_MIN
        && std::int64_t { bounds_.bottom } + dy <= INT32_MAX;
    if (pinsNothing) {
        for (Band& band : bands_) {
            band.top += dy;
            band.bottom += dy;
        }
        for (Span& span : spans_) {
            span.left += dx;
            span.right += dx;
        }
        bounds_ = { bounds_.left + dx, bounds_.top + dy, bounds_.right + dx, bounds_.bottom + dy };
        return;
    }
    // Pinned edges can make bands or runs empty or alike, so the region is built anew.
    RegionBuilder builder;
    std::vector<Span> spans;
    for (const Band& band : bands_) {
        Rect moved = ClampedRect(0, std::int64_t { band.top } + dy, 0, std::int64_t { band.bottom } + dy);
        // The vector is reused for each band; AddBand takes its own copy, which it may sort and
        // shorten.
        spans.clear();
        for (const Span& span : SpansOf(band)) {
            Rect x = ClampedRect(std::int64_t { span.left } + dx, 0, std::int64_t { span.right } + dx, 0);
            spans.push_back({ x.left, x.right });
        }
        builder.AddBand(moved.top, moved.bottom, spans);
    }
    *this = builder.Finish();
}

void Region::Clear()
{
    bands_.clear();
    spans_.clear();
    // The bounds must be reset too, because CloseBand unites each new band with whatever bounds
    // are already there.
    bounds_ = {};
}

void Region::Reserve(std::size_t bands, std::size_t spans)
{
    bands_.reserve(bands);
    spans_.reserve(spans);
}

// Expects equal band counts, which operator== checks first; otherwise the index into the other
// region's bands could run past the end.
bool Region::SameAs(const Region& other) const
{
    if (spans_ != other.spans_)
        return false;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const Band& a = bands_[i];
        const Band& b = other.bands_[i];
        if (a.top != b.top || a.bottom != b.bottom || a.firstSpan != b.firstSpan || a.spanCount != b.spanCount)
            return false;
    }
    return true;
}

void RegionBuilder::AddBand(int top, int bottom, std::vector<Span> spans)
{
    if (bottom <= top)
        return;
    // Sorting by left edge means a run can overlap or touch only the last run kept, so one pass is
    // enough. [4, 6), [0, 3), [3, 4) becomes [0, 6).
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::size_t kept = 0;
    for (const Span& span : spans) {
        if (span.right <= span.left)
            continue;
        // Compacts in place: `kept` never passes the run being read, so no unread run is
        // overwritten. The <= also joins runs that merely touch, as the canonical form demands.
        if (kept > 0 && span.left <= spans[kept - 1].right)
            spans[kept - 1].right = std::max(spans[kept - 1].right, span.right);
        else
            spans[kept++] = span;
    }
    AddSortedBand(top, bottom, std::span<const Span>(spans.data(), kept));
}

RegionBuilder::RegionBuilder(Region&& storage)
    : region_(std::move(storage))
{
    region_.Clear();
}

// The runs must not point into the region being built, as the insertion may reallocate that
// vector. Individual runs are not checked for being empty.
void RegionBuilder::AddSortedBand(int top, int bottom, std::span<const Span> spans)
{
    if (bottom <= top || spans.empty())
        return;
    region_.spans_.insert(region_.spans_.end(), spans.begin(), spans.end());
    CloseBand(top, bottom);
}

void RegionBuilder::CloseBand(int top, int bottom)
{
    auto& bands = region_.bands_;
    auto& allSpans = region_.spans_;
    // The previous band's runs end here, so everything after this index belongs to the band being
    // closed.
    const std::size_t first = bands.empty() ? 0 : bands.back().firstSpan + bands.back().spanCount;
    const std::size_t count = allSpans.size() - first;
    if (bottom <= top || count == 0) {
        allSpans.resize(first);
        return;
    }
    assert(bands.empty() || top >= bands.back().bottom);
    // A row that repeats the band above only lengthens it: [0, 1) and then [1, 2), both with run
    // [2, 5), become one band [0, 2), and the duplicate runs are removed. Left and right bounds
    // cannot change in that case.
    if (!bands.empty()) {
        Region::Band& previous = bands.back();
        if (previous.bottom == top && previous.spanCount == count
            && std::equal(allSpans.begin() + static_cast<std::ptrdiff_t>(first), allSpans.end(),
                allSpans.begin() + previous.firstSpan)) {
            previous.bottom = bottom;
            region_.bounds_.bottom = bottom;
            allSpans.resize(first);
            return;
        }
    }
    bands.push_back({ top, bottom, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count) });
    // The runs are sorted, so the first left and the last right edge enclose them all.
    Rect bandBounds { allSpans[first].left, top, allSpans.back().right, bottom };
    region_.bounds_ = Union(region_.bounds_, bandBounds);
}

Region RegionBuilder::Finish()
{
    Region result = std::move(region_);
    // Moving out takes the vectors but need not reset the bounds; a fresh region leaves the
    // builder ready to start again.
    region_ = Region {};
    return result;
}

namespace {

// Outside both inputs the answer is false in every mode. CombineSpans relies on this to close its
// last run once both lists have ended.
bool Inside(CombineMode mode, bool inFirst, bool inSecond)
{
    switch (mode) {
    case CombineMode::And:
        return inFirst && inSecond;
    case CombineMode::Or:
        return inFirst || inSecond;
    case CombineMode::Xor:
        return inFirst != inSecond;
    case CombineMode::Diff:
        return inFirst && !inSecond;
    case CombineMode::Copy:
        return inFirst;
    }
    return false;
}

// Combines two sorted, disjoint run lists by walking their edges from left to right; the
// runs are appended to `out`.
void CombineSpans(std::span<const Span> first, std::span<const Span> second, CombineMode mode, std::vector<Span>& out)
{
    std::size_t i = 0;
    std::size_t j = 0;
    bool inFirst = false;
    bool inSecond = false;
    bool inside = false;
    int start = 0;
    // The next edge of a list is the right end of the current run when inside it, otherwise the
    // left end of the run to come.
    auto edge = [](std::span<const Span> spans, std::size_t index, bool in) {
        return in ? spans[index].right : spans[index].left;
    };
    while (i < first.size() || j < second.size()) {
        bool haveFirst = i < first.size();
        bool haveSecond = j < second.size();
        int xFirst = haveFirst ? edge(first, i, inFirst) : 0;
        int xSecond = haveSecond ? edge(second, j, inSecond) : 0;
        int x = !haveFirst ? xSecond : !haveSecond ? xFirst : std::min(xFirst, xSecond);
        // Both lists take their edge at x before the mode is tested, so equal edges yield no empty
        // or split run: Or of [0, 3) and [3, 6) gives [0, 6). Xor of [0, 5) and [3, 8) gives [0,
        // 3) and [5, 8).
        if (haveFirst && xFirst == x) {
            if (inFirst)
                ++i;
            inFirst = !inFirst;
        }
        if (haveSecond && xSecond == x) {
            if (inSecond)
                ++j;
            inSecond = !inSecond;
        }
        bool now = Inside(mode, inFirst, inSecond);
        if (now && !inside)
            start = x;
        else if (!now && inside)
            out.push_back({ start, x });
        inside = now;
    }
}

// The smallest band edge of `region` below y, from the first band whose bottom lies below y,
// which `band` follows; none when no band does.
std::optional<int> NextEdge(std::span<const Region::Band> bands, std::size_t& band, int y)
{
    // The index only moves forward, so y must not decrease between calls. The edge returned is
    // greater than y, which keeps the caller's loop advancing.
    while (band < bands.size() && bands[band].bottom <= y)
        ++band;
    if (band == bands.size())
        return std::nullopt;
    return bands[band].top > y ? bands[band].top : bands[band].bottom;
}

} // namespace

// `out` must be neither of the two: its storage takes the result.
void CombineInto(Region& out, const Region& first, const Region& second, CombineMode mode)
{
    RegionBuilder builder(std::move(out));
    auto firstBands = first.Bands();
    auto secondBands = second.Bands();
    if (firstBands.empty() && secondBands.empty()) {
        out = builder.Finish();
        return;
    }
    // The bands of the result lie between the edges of both regions' bands, which come in
    // order, so they are merged as they are walked.
    int top = INT32_MAX;
    if (!firstBands.empty())
        top = firstBands.front().top;
    if (!secondBands.empty())
        top = std::min(top, secondBands.front().top);
    std::size_t a = 0;
    std::size_t b = 0;
    for (;;) {
        // Each pass handles one slice in which neither input changes. With bands [0, 10) and [4,
        // 6) the slices are [0, 4), [4, 6) and [6, 10). These calls also move `a` and `b` to the
        // bands that the run lookup below needs.
        const std::optional<int> firstEdge = NextEdge(firstBands, a, top);
        const std::optional<int> secondEdge = NextEdge(secondBands, b, top);
        if (!firstEdge && !secondEdge)
            break;
        const int bottom = !firstEdge ? *secondEdge : !secondEdge ? *firstEdge : std::min(*firstEdge, *secondEdge);
        std::span<const Span> none;
        // The band's bottom is already known to lie below `top`, so it covers the slice if it has
        // started; otherwise this input adds no runs.
        auto firstSpans = a < firstBands.size() && firstBands[a].top <= top ? first.SpansOf(firstBands[a]) : none;
        auto secondSpans = b < secondBands.size() && secondBands[b].top <= top ? second.SpansOf(secondBands[b]) : none;
        CombineSpans(firstSpans, secondSpans, mode, builder.Runs());
        // Must follow each CombineSpans directly, as it claims all runs appended since the last
        // band. Slices left without runs are dropped, and equal neighbours are merged again.
        builder.CloseBand(top, bottom);
        top = bottom;
    }
    out = builder.Finish();
}

Region Combine(const Region& first, const Region& second, CombineMode mode)
{
    if (mode == CombineMode::Copy)
        return first;
    Region result;
    CombineInto(result, first, second, mode);
    return result;
}

Region InnerBorder(const Region& region)
{
    // A pixel is inside the border unless it and its four neighbours are all in the region.
    // Row by row: the interior of a row is its runs shortened by one pixel at both ends, cut
    // to the runs of the rows above and below.
    RegionBuilder builder;
    auto bands = region.Bands();
    std::vector<Span> both;
    std::vector<Span> interior;
    std::vector<Span> border;
    std::vector<Span> inside;
    auto addRows = [&](int top, int bottom, std::span<const Span> row, std::span<const Span> above,
                       std::span<const Span> below) {
        inside.clear();
        // Runs and bands may span more than the int range: their lengths are 64-bit.
        for (const Span& span : row)
            if (std::int64_t { span.right } - span.left > 2)
                inside.push_back({ span.left + 1, span.right - 1 });
        both.clear();
        interior.clear();
        border.clear();
        CombineSpans(above, below, CombineMode::And, both);
        // Where the row above or below is missing, `both` is empty, so the interior is too and the
        // whole row becomes border.
        CombineSpans(inside, both, CombineMode::And, interior);
        CombineSpans(row, interior, CombineMode::Diff, border);
        builder.AddSortedBand(top, bottom, border);
    };
    const std::span<const Span> none;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Region::Band& band = bands[i];
        const auto spans = region.SpansOf(band);
        const bool joinsAbove = i > 0 && bands[i - 1].bottom == band.top;
        const bool joinsBelow = i + 1 < bands.size() && bands[i + 1].top == band.bottom;
        const auto above = joinsAbove ? region.SpansOf(bands[i - 1]) : none;
        const auto below = joinsBelow ? region.SpansOf(bands[i + 1]) : none;
        if (std::int64_t { band.bottom } - band.top == 1) {
            addRows(band.top, band.bottom, spans, above, below);
            continue;
        }
        // Only the outer rows of a band can meet different runs above or below; the rows between
        // have the band itself on both sides and go in as one band. A 4 x 4 square gives a full
        // first row, two rows with runs [0, 1) and [3, 4), and a full last row.
        addRows(band.top, band.top + 1, spans, above, spans);
        if (std::int64_t { band.bottom } - band.top > 2)
            addRows(band.top + 1, band.bottom - 1, spans, spans, spans);
        addRows(band.bottom - 1, band.bottom, spans, spans, below);
    }
    return builder.Finish();
}

RegionKind CombineRgn(Region& destination, const Region& first, const Region& second, CombineMode mode)
{
    if (mode == CombineMode::Copy)
        destination = first;
    else if (&destination == &first || &destination == &second)
        destination = Combine(first, second, mode);
    else
        CombineInto(destination, first, second, mode);
    return destination.Kind();
}

bool DeleteObject(Region& region)
{
    // Assigning a new region gives up the storage, whereas Clear would keep it.
    region = Region {};
    return true;
}

Region CreateRectRgn(int left, int top, int right, int bottom)
{
    // Swapped edges are ordered: (10, 8, 2, 3) covers [2, 10) by [3, 8). Equal edges give an empty
    // region.
    return Region(Rect { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) });
}

bool SetRectRgn(Region& region, int left, int top, int right, int bottom)
{
    RegionBuilder builder(std::move(region));
    const Span run { std::min(left, right), std::max(left, right) };
    // A run of no width has to be stopped here, since AddSortedBand rejects only bands without
    // height or without runs. The region then ends up empty, and the call still returns true.
    if (run.left < run.right)
        builder.AddSortedBand(std::min(top, bottom), std::max(top, bottom), { &run, 1 });
    region = builder.Finish();
    return true;
}

Region CreateRectRgnIndirect(const Rect& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }

} // namespace lupix::raster
