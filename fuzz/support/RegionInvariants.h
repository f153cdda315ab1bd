/*
 * Checks a region's structure against the canonical band form, and its membership against a slow
 * walk over the same bands. CheckCombine joins the two: it checks the form of the result, gathers
 * points around the edges of both operands and the result, and compares membership at each point
 * with what the combine mode gives. The walk and the point picker rely on ordered bands that hold
 * runs, so the form check has to come first. The first broken promise ends the process through
 * Require.
 */
#pragma once

#include "RandomBitmap.h"
#include "Require.h"
#include "raster/Region.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

// What every region promises: the canonical band form, bounds, pixel count and kind that
// agree with the bands, and membership that agrees with a plain walk over the bands.
namespace fuzzing {

// Membership by walking every band and run, independent of the region's own search.
inline bool WalkContains(const lupix::raster::Region& region, lupix::raster::Point p)
{
    for (const auto& band : region.Bands()) {
        // Bands run from top to bottom, so once one starts below p no later one can hold it. This
        // also ends the walk for a row in a gap between bands.
        if (band.top > p.y)
            return false;
        if (p.y >= band.bottom)
            continue;
        for (const lupix::raster::Span& span : region.SpansOf(band))
            if (p.x >= span.left && p.x < span.right)
                return true;
        // Bands do not overlap, so the one band that covers the row settles the answer.
        return false;
    }
    return false;
}

// Recomputes bounds, pixel count and kind from the runs in one pass, then compares them with what
// the region reports. A region without bands skips the loop and must report the initial bounds, no
// pixels and Null.
inline void CheckCanonical(const lupix::raster::Region& region)
{
    const auto bands = region.Bands();
    Require(region.IsEmpty() == bands.empty(), "IsEmpty disagrees with the bands");
    lupix::raster::Rect bounds {};
    std::uint64_t pixels = 0;
    std::size_t spanTotal = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const auto& band = bands[i];
        Require(band.top < band.bottom, "a band is empty");
        const auto spans = region.SpansOf(band);
        Require(!spans.empty(), "a band holds no run");
        spanTotal += spans.size();
        for (std::size_t k = 0; k < spans.size(); ++k) {
            Require(spans[k].left < spans[k].right, "a run is empty");
            // Touching runs fail as well: [0, 4) and [4, 8) must be stored as [0, 8).
            if (k > 0)
                Require(spans[k - 1].right < spans[k].left, "runs of a band overlap, touch or are out of order");
            bounds = lupix::raster::Union(bounds, { spans[k].left, band.top, spans[k].right, band.bottom });
            // Widened before subtracting, since a run from INT_MIN to INT_MAX is 4294967295 pixels
            // wide and would overflow an int.
            pixels += static_cast<std::uint64_t>(std::int64_t { band.bottom } - band.top)
                * static_cast<std::uint64_t>(std::int64_t { spans[k].right } - spans[k].left);
        }
        if (i > 0) {
            const auto& previous = bands[i - 1];
            Require(band.top >= previous.bottom, "bands overlap or are out of order");
            const auto above = region.SpansOf(previous);
            // Equal runs are fine across a gap. Rows [0, 2) and [2, 5) with the same runs must be
            // one band, [0, 5).
            if (previous.bottom == band.top)
                Require(!std::equal(above.begin(), above.end(), spans.begin(), spans.end()),
                    "two bands that meet hold the same runs and were not merged");
        }
    }
    Require(region.Bounds() == bounds, "Bounds is not the bounding box of the runs");
    Require(region.PixelCount() == pixels, "PixelCount disagrees with the runs");
    const lupix::raster::RegionKind kind = bands.empty() ? lupix::raster::RegionKind::Null
        : spanTotal == 1                                 ? lupix::raster::RegionKind::Simple
                                                         : lupix::raster::RegionKind::Complex;
    Require(region.Kind() == kind, "Kind disagrees with the runs");
}

// Points where membership changes: the corners of runs and the pixels just outside them, and
// a few anywhere, picked pseudo-randomly so that large regions cost no more than small ones.
inline void AddEdgePoints(
    const lupix::raster::Region& region, PixelNoise& noise, std::vector<lupix::raster::Point>& points, int count)
{
    const auto bands = region.Bands();
    if (bands.empty())
        return;
    for (int n = 0; n < count; ++n) {
        // The first two rounds take the top and the bottom band, so a count of 2 or more always
        // visits both; later rounds pick at random.
        const auto& band = bands[n == 0 ? 0 : n == 1 ? bands.size() - 1 : noise.Next() % bands.size()];
        const auto spans = region.SpansOf(band);
        const lupix::raster::Span& span = spans[noise.Next() % spans.size()];
        // For a run [3, 7) these are 2, 3, 6 and 7: outside, inside, inside, outside.
        const std::int64_t xs[]
            = { std::int64_t { span.left } - 1, span.left, std::int64_t { span.right } - 1, span.right };
        const std::int64_t ys[]
            = { std::int64_t { band.top } - 1, band.top, std::int64_t { band.bottom } - 1, band.bottom };
        const std::int64_t x = xs[noise.Next() % 4];
        const std::int64_t y = ys[noise.Next() % 4];
        // A run that starts at INT_MIN has no pixel to its left; such a point is dropped, so fewer
        // than count may be added.
        if (x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX)
            points.push_back({ static_cast<int>(x), static_cast<int>(y) });
    }
}

// For Copy the result is the first operand, whatever the second holds.
inline bool CombinedInside(lupix::raster::CombineMode mode, bool first, bool second)
{
    switch (mode) {
    case lupix::raster::CombineMode::And:
        return first && second;
    case lupix::raster::CombineMode::Or:
        return first || second;
    case lupix::raster::CombineMode::Xor:
        return first != second;
    case lupix::raster::CombineMode::Diff:
        return first && !second;
    case lupix::raster::CombineMode::Copy:
        break;
    }
    return first;
}

// Checks result = first combined with second at the edge points of all three regions.
inline void CheckCombine(const lupix::raster::Region& first, const lupix::raster::Region& second,
    lupix::raster::CombineMode mode, const lupix::raster::Region& result, PixelNoise& noise)
{
    // Only the result's form is checked here; the walks below need first and second to be in
    // canonical form already.
    CheckCanonical(result);
    std::vector<lupix::raster::Point> points;
    // Edges of the operands show pixels the result lost, and edges of the result show pixels it
    // should not have.
    AddEdgePoints(first, noise, points, 12);
    AddEdgePoints(second, noise, points, 12);
    AddEdgePoints(result, noise, points, 12);
    for (const lupix::raster::Point p : points) {
        const bool inFirst = WalkContains(first, p);
        const bool inSecond = WalkContains(second, p);
        const bool inResult = WalkContains(result, p);
        // Contains is compared with the walk first, so a faulty search is reported apart from a
        // wrong combination.
        Require(first.Contains(p) == inFirst && second.Contains(p) == inSecond && result.Contains(p) == inResult,
            "Contains disagrees with the runs");
        Require(inResult == CombinedInside(mode, inFirst, inSecond), "a combined region holds the wrong pixel");
    }
}

} // namespace fuzzing
