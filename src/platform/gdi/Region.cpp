/*
 * Stores a pixel region as half-open bands from top to bottom, each pointing at a slice of one
 * shared array of left-to-right spans. Apart from a single rectangle, regions are assembled by
 * RegionBuilder, which takes bands in downward order, joins touching bands with equal spans and
 * hands over the result in Finish. Combining cuts both inputs into slabs at their band edges and
 * merges the span lists slab by slab; the inner border runs the same merge on each row and its
 * neighbours.
 */
#include "Region.h"

#include <algorithm>
#include <cassert>

namespace gdi {

Region::Region(const Rect& rect)
{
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
    return bands_.size() == 1 && spans_.size() == 1 ? RegionKind::Simple : RegionKind::Complex;
}

// Band bottoms rise down the list, so a binary search finds the band holding y or, in a gap, the
// next one down. With bands [0, 10) and [20, 30), y = 9 gives 0 and y = 10 gives 1; below the last
// band the result is the band count.
std::size_t Region::FirstBandBelow(int y) const
{
    auto it = std::upper_bound(
        bands_.begin(), bands_.end(), y, [](int value, const Band& band) { return value < band.bottom; });
    return static_cast<std::size_t>(it - bands_.begin());
}

std::size_t Region::PixelCount() const
{
    std::size_t count = 0;
    for (const Band& band : bands_)
        for (const Span& span : SpansOf(band))
            count += static_cast<std::size_t>(std::int64_t { band.bottom } - band.top)
                * static_cast<std::size_t>(std::int64_t { span.right } - span.left);
    return count;
}

Region Region::Offset(int dx, int dy) const
{
    RegionBuilder builder;
    for (const Band& band : bands_) {
        // Summed in 64 bits because an edge near the int limit plus the offset would overflow. A
        // band or span flattened by the clamping is dropped in AddBand.
        Rect moved = ClampedRect(0, std::int64_t { band.top } + dy, 0, std::int64_t { band.bottom } + dy);
        std::vector<Span> spans;
        for (const Span& span : SpansOf(band)) {
            Rect x = ClampedRect(std::int64_t { span.left } + dx, 0, std::int64_t { span.right } + dx, 0);
            spans.push_back({ x.left, x.right });
        }
        builder.AddBand(moved.top, moved.bottom, std::move(spans));
    }
    return builder.Finish();
}

bool Region::SameAs(const Region& other) const
{
    if (spans_ != other.spans_)
        return false;
    // No band count check is needed: each band owns at least one span and the counts add up to the
    // span array, so with equal arrays a missing band shows up as a differing spanCount before the
    // index runs out.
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
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::size_t kept = 0;
    for (const Span& span : spans) {
        if (span.right <= span.left)
            continue;
        // Touching runs join as well as overlapping ones: {5, 8}, {0, 3}, {3, 6} are sorted and
        // leave {0, 8}. The write position never passes the read position, so packing in place is
        // possible.
        if (kept > 0 && span.left <= spans[kept - 1].right)
            spans[kept - 1].right = std::max(spans[kept - 1].right, span.right);
        else
            spans[kept++] = span;
    }
    AddSortedBand(top, bottom, std::span<const Span>(spans.data(), kept));
}

// Runs must arrive sorted and with a gap between neighbours; this is not checked here, and the
// band order is only asserted.
void RegionBuilder::AddSortedBand(int top, int bottom, std::span<const Span> spans)
{
    if (bottom <= top || spans.empty())
        return;
    auto& bands = region_.bands_;
    auto& allSpans = region_.spans_;
    assert(bands.empty() || top >= bands.back().bottom);
    if (!bands.empty()) {
        Region::Band& previous = bands.back();
        if (previous.bottom == top && previous.spanCount == spans.size()
            && std::equal(spans.begin(), spans.end(), allSpans.begin() + previous.firstSpan)) {
            // Growing the previous band keeps one form per shape, which SameAs and Kind depend on.
            previous.bottom = bottom;
            region_.bounds_.bottom = bottom;
            return;
        }
    }
    bands.push_back(
        { top, bottom, static_cast<std::uint32_t>(allSpans.size()), static_cast<std::uint32_t>(spans.size()) });
    allSpans.insert(allSpans.end(), spans.begin(), spans.end());
    Rect bandBounds { spans.front().left, top, spans.back().right, bottom };
    region_.bounds_ = Union(region_.bounds_, bandBounds);
}

Region RegionBuilder::Finish()
{
    Region result = std::move(region_);
    // A move can leave the old bounds_ behind, so a fresh region is needed before the builder is
    // used again.
    region_ = Region {};
    return result;
}

namespace {

// Every mode gives false when both inputs are false, so CombineSpans has no run left open after
// the last edge.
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

// Combines two sorted, disjoint run lists by walking their edges from left to right.
void CombineSpans(std::span<const Span> first, std::span<const Span> second, CombineMode mode, std::vector<Span>& out)
{
    // Cleared before the inputs are read, so out must not be the storage behind either of them.
    out.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    bool inFirst = false;
    bool inSecond = false;
    bool inside = false;
    int start = 0;
    auto edge = [](std::span<const Span> spans, std::size_t index, bool in) {
        return in ? spans[index].right : spans[index].left;
    };
    while (i < first.size() || j < second.size()) {
        bool haveFirst = i < first.size();
        bool haveSecond = j < second.size();
        int xFirst = haveFirst ? edge(first, i, inFirst) : 0;
        int xSecond = haveSecond ? edge(second, j, inSecond) : 0;
        int x = !haveFirst ? xSecond : !haveSecond ? xFirst : std::min(xFirst, xSecond);
        // Both lists cross a shared edge before the mode is tested, so [0, 5) Or [5, 9) yields one
        // run [0, 9) instead of two.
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

} // namespace

Region Combine(const Region& first, const Region& second, CombineMode mode)
{
    if (mode == CombineMode::Copy)
        return first;
    // Band edges of each region come in order, so the two lists merge without sorting.
    auto edgesOf = [](const Region& region) {
        std::vector<int> edges;
        edges.reserve(2 * region.Bands().size());
        for (const Region::Band& band : region.Bands()) {
            if (edges.empty() || edges.back() != band.top)
                edges.push_back(band.top);
            edges.push_back(band.bottom);
        }
        return edges;
    };
    const std::vector<int> firstEdges = edgesOf(first);
    const std::vector<int> secondEdges = edgesOf(second);
    std::vector<int> edges;
    edges.reserve(firstEdges.size() + secondEdges.size());
    std::merge(firstEdges.begin(), firstEdges.end(), secondEdges.begin(), secondEdges.end(), std::back_inserter(edges));
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    RegionBuilder builder;
    std::vector<Span> spans;
    auto firstBands = first.Bands();
    auto secondBands = second.Bands();
    std::size_t a = 0;
    std::size_t b = 0;
    // No band starts or ends between neighbouring edges, so one span list per region holds for the
    // whole slab: rows [0, 10) and [4, 6) give slabs [0, 4), [4, 6) and [6, 10).
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        int top = edges[k];
        int bottom = edges[k + 1];
        while (a < firstBands.size() && firstBands[a].bottom <= top)
            ++a;
        while (b < secondBands.size() && secondBands[b].bottom <= top)
            ++b;
        std::span<const Span> none;
        // The band found ends below top; if it also starts at or above top it covers the slab,
        // otherwise the slab lies in a gap of that region.
        auto firstSpans = a < firstBands.size() && firstBands[a].top <= top ? first.SpansOf(firstBands[a]) : none;
        auto secondSpans = b < secondBands.size() && secondBands[b].top <= top ? second.SpansOf(secondBands[b]) : none;
        CombineSpans(firstSpans, secondSpans, mode, spans);
        builder.AddSortedBand(top, bottom, spans);
    }
    return builder.Finish();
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
        // Keeps the columns present both above and below. Cutting the shortened runs to them
        // leaves the interior, and the row minus that is the border.
        CombineSpans(above, below, CombineMode::And, both);
        CombineSpans(inside, both, CombineMode::And, interior);
        CombineSpans(row, interior, CombineMode::Diff, border);
        builder.AddSortedBand(top, bottom, border);
    };
    const std::span<const Span> none;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Region::Band& band = bands[i];
        const auto spans = region.SpansOf(band);
        // Across a gap there is no neighbour, so the row facing it gets an empty list and is
        // border in full.
        const bool joinsAbove = i > 0 && bands[i - 1].bottom == band.top;
        const bool joinsBelow = i + 1 < bands.size() && bands[i + 1].top == band.bottom;
        const auto above = joinsAbove ? region.SpansOf(bands[i - 1]) : none;
        const auto below = joinsBelow ? region.SpansOf(bands[i + 1]) : none;
        if (std::int64_t { band.bottom } - band.top == 1) {
            addRows(band.top, band.bottom, spans, above, below);
            continue;
        }
        // Only the outer rows of a band can meet another band, so the middle rows share one call.
        // A 5 by 5 square at 0 gives row 0 whole, rows 1 to 3 as [0, 1) and [4, 5), and row 4
        // whole.
        addRows(band.top, band.top + 1, spans, above, spans);
        if (std::int64_t { band.bottom } - band.top > 2)
            addRows(band.top + 1, band.bottom - 1, spans, spans, spans);
        addRows(band.bottom - 1, band.bottom, spans, spans, below);
    }
    return builder.Finish();
}

RegionKind CombineRgn(Region& destination, const Region& first, const Region& second, CombineMode mode)
{
    // The result is complete before the assignment, so destination may also be first or second.
    destination = Combine(first, second, mode);
    return destination.Kind();
}

bool DeleteObject(Region& region)
{
    region = Region {};
    return true;
}

// Corners may come in either order: (10, 8, 0, 0) becomes (0, 0, 10, 8).
Region CreateRectRgn(int left, int top, int right, int bottom)
{
    return Region(Rect { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) });
}

Region CreateRectRgnIndirect(const Rect& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }

} // namespace gdi
