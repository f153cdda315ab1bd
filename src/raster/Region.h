#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lupix::raster {

// What a region holds, as GDI reports it: nothing, one rectangle, or more.
enum class RegionKind { Error = 0, Null = 1, Simple = 2, Complex = 3 };

inline constexpr RegionKind NULLREGION = RegionKind::Null;
inline constexpr RegionKind SIMPLEREGION = RegionKind::Simple;
inline constexpr RegionKind COMPLEXREGION = RegionKind::Complex;

// A run of pixels [left, right) of one band.
struct Span {
    int left = 0;
    int right = 0;

    friend constexpr bool operator==(const Span&, const Span&) = default;
};

// A region is a set of pixels kept as y-bands, as display servers keep them: the pixels are
// cut into horizontal bands [top, bottom), and each band holds the sorted runs [left, right)
// that are inside on every row of the band. Bands are sorted, never overlap and never hold
// an empty run list; runs of one band never overlap or touch; two bands that meet and hold
// the same runs are merged. That form is canonical, so two regions are equal exactly when
// they cover the same pixels, and clipping a 999 x 999 circle means walking about a thousand
// runs rather than testing a million pixels.
//
// A region is a value: whoever holds it owns it; copies are independent.
class Region {
public:
    struct Band {
        int top = 0;
        int bottom = 0;
        std::uint32_t firstSpan = 0;
        std::uint32_t spanCount = 0;
    };

    Region() = default;
    explicit Region(const Rect& rect);

    RegionKind Kind() const;
    bool IsEmpty() const { return bands_.empty(); }
    // The smallest rectangle holding the region; empty for an empty region.
    Rect Bounds() const { return bounds_; }
    bool Contains(Point p) const;
    // As Contains, for pixels asked about one after another, as along a line: the search
    // starts at the band that held the last one, `band`, which becomes this pixel's band.
    // Any value will do for the first pixel.
    bool Contains(Point p, std::size_t& band) const;
    std::size_t PixelCount() const;

    std::span<const Band> Bands() const { return bands_; }
    std::span<const Span> SpansOf(const Band& band) const { return { spans_.data() + band.firstSpan, band.spanCount }; }
    // Index of the first band whose bottom lies below y (Bands().size() when none does).
    std::size_t FirstBandBelow(int y) const;

    // Moves the region by (dx, dy) in place; coordinates that would leave the int range are
    // pinned. A move that pins nothing keeps the storage and allocates nothing, so a region
    // made once can follow the lens from frame to frame.
    void Offset(int dx, int dy);
    // Makes the region empty and keeps its storage for what is built into it next.
    void Clear();
    // Makes room for a region of up to `bands` bands and `spans` runs to be built or copied
    // into this one without allocating; keeps the pixels.
    void Reserve(std::size_t bands, std::size_t spans);

    friend bool operator==(const Region& a, const Region& b)
    {
        return a.bands_.size() == b.bands_.size() && a.SameAs(b);
    }

private:
    friend class RegionBuilder;
    bool SameAs(const Region& other) const;

    std::vector<Band> bands_;
    std::vector<Span> spans_;
    Rect bounds_ {};
};

inline bool Region::Contains(Point p, std::size_t& band) const
{
    if (band >= bands_.size() || bands_[band].top > p.y || bands_[band].bottom <= p.y)
        band = FirstBandBelow(p.y);
    if (band >= bands_.size() || bands_[band].top > p.y)
        return false;
    for (const Span& span : SpansOf(bands_[band])) {
        if (p.x < span.left)
            return false;
        if (p.x < span.right)
            return true;
    }
    return false;
}

inline bool Region::Contains(Point p) const
{
    std::size_t band = bands_.size();
    return Contains(p, band);
}

enum class CombineMode { And, Or, Xor, Diff, Copy };

// Builds a region band by band from top to bottom, keeping the canonical form.
class RegionBuilder {
public:
    RegionBuilder() = default;
    // Builds into the storage of `storage`, whose pixels are dropped: a region rebuilt in
    // storage that is large enough allocates nothing.
    explicit RegionBuilder(Region&& storage);
    // Bands must come in increasing y and must not overlap the previous band. Runs may come
    // in any order and may overlap or touch; empty runs are dropped.
    void AddBand(int top, int bottom, std::vector<Span> spans);
    // As AddBand, for runs already sorted, disjoint and not touching.
    void AddSortedBand(int top, int bottom, std::span<const Span> spans);
    Region Finish();

private:
    friend void CombineInto(Region&, const Region&, const Region&, CombineMode);
    // Ends the band whose runs were appended to the region's runs since the last band: drops
    // it when empty and merges it into the band before when that one meets it with the same runs.
    void CloseBand(int top, int bottom);
    // The region's runs, to which the next band's runs are appended before CloseBand.
    std::vector<Span>& Runs() { return region_.spans_; }

    Region region_;
};

inline constexpr CombineMode RGN_AND = CombineMode::And;
inline constexpr CombineMode RGN_OR = CombineMode::Or;
inline constexpr CombineMode RGN_XOR = CombineMode::Xor;
inline constexpr CombineMode RGN_DIFF = CombineMode::Diff;
inline constexpr CombineMode RGN_COPY = CombineMode::Copy;

enum class PolyFillMode { Alternate };

inline constexpr PolyFillMode ALTERNATE = PolyFillMode::Alternate;

// The region of `first` combined with `second` (Diff: first minus second; Copy: first).
Region Combine(const Region& first, const Region& second, CombineMode mode);

// The region's inner border: its pixels that have a left, right, upper or lower neighbour
// outside it.
Region InnerBorder(const Region& region);

// GDI's calls. Rectangles are normalised (swapped edges are put in order). Ellipses, rounded
// rectangles and polygons taller or wider than kMaxShapeExtent pixels cannot be built and
// give an empty region; every shape in Lupix is far smaller.
inline constexpr std::int64_t kMaxShapeExtent = 1 << 16;

Region CreateRectRgn(int left, int top, int right, int bottom);
Region CreateRectRgnIndirect(const Rect& rect);
// Makes an existing region the rectangle, in its own storage.
bool SetRectRgn(Region& region, int left, int top, int right, int bottom);
Region CreateEllipticRgn(int left, int top, int right, int bottom);
Region CreateEllipticRgnIndirect(const Rect& rect);
Region CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
Region CreatePolygonRgn(const Point* points, int count, PolyFillMode mode);
// destination becomes first combined with second; returns the kind of the result. When
// destination is neither of the two, the result is built in its storage, which allocates
// nothing once that storage is large enough.
RegionKind CombineRgn(Region& destination, const Region& first, const Region& second, CombineMode mode);
// Releases the region's storage; the region is empty afterwards.
bool DeleteObject(Region& region);

} // namespace lupix::raster
