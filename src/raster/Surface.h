#pragma once

#include "Bitmap.h"
#include "Color.h"
#include "Geometry.h"
#include "Region.h"

#include <cstddef>
#include <optional>

namespace lupix::raster {

// A solid pen one pixel wide, or no pen at all.
struct Pen {
    enum class Style { Solid, Null };
    Style style = Style::Solid;
    ColorRef color {};

    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

// A solid brush, or the hollow brush that fills nothing.
struct Brush {
    enum class Style { Solid, Hollow };
    Style style = Style::Solid;
    ColorRef color { 255, 255, 255 };

    friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

enum class StockPen { BlackPen, NullPen };
enum class StockBrush { WhiteBrush, BlackBrush, NullBrush };

inline constexpr StockPen BLACK_PEN = StockPen::BlackPen;
inline constexpr StockPen NULL_PEN = StockPen::NullPen;
inline constexpr StockBrush WHITE_BRUSH = StockBrush::WhiteBrush;
inline constexpr StockBrush BLACK_BRUSH = StockBrush::BlackBrush;
inline constexpr StockBrush NULL_BRUSH = StockBrush::NullBrush;

constexpr Pen GetStockObject(StockPen pen)
{
    switch (pen) {
    case StockPen::NullPen:
        return { Pen::Style::Null, {} };
    case StockPen::BlackPen:
        break;
    }
    return { Pen::Style::Solid, { 0, 0, 0 } };
}

constexpr Brush GetStockObject(StockBrush brush)
{
    switch (brush) {
    case StockBrush::BlackBrush:
        return { Brush::Style::Solid, { 0, 0, 0 } };
    case StockBrush::NullBrush:
        return { Brush::Style::Hollow, {} };
    case StockBrush::WhiteBrush:
        break;
    }
    return { Brush::Style::Solid, { 255, 255, 255 } };
}

// How pen and brush pixels combine with what is there: copy the colour, or invert every bit
// of the pixel whatever the colour (the canvas pen mode pmNot).
enum class LineMix { Copy, Not };

inline constexpr LineMix R2_COPYPEN = LineMix::Copy;
inline constexpr LineMix R2_NOT = LineMix::Not;
inline constexpr LineMix pmCopy = LineMix::Copy;
inline constexpr LineMix pmNot = LineMix::Not;

// One unit is one pixel and y grows downwards; the only mapping mode there is.
enum class MapMode { Text = 1 };

inline constexpr MapMode MM_TEXT = MapMode::Text;

// A drawing context on a bitmap: the bitmap (not owned), the selected pen and brush, the line
// mix, the clip region, the viewport origin and the current position of MoveToEx/LineTo.
//
// Coordinates: drawing calls take logical coordinates; a logical point p lands on the device
// (bitmap) pixel p + ViewportOrigin(). The clip region is kept in device pixels and does not
// move with the origin, so a window can clip in its own pixels while drawing in screen
// coordinates.
//
// The surface also remembers which device pixels were drawn since Damage() was last taken:
// whoever shows the bitmap repaints only that part.
class Surface {
public:
    explicit Surface(Bitmap& target)
        : target_(&target)
    {
    }

    Bitmap& Target() const { return *target_; }

    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    LineMix Mix() const { return mix_; }
    void SetMix(LineMix mix) { mix_ = mix; }
    Point ViewportOrigin() const { return viewportOrigin_; }
    Point CurrentPosition() const { return currentPosition_; }
    const std::optional<Region>& Clip() const { return clip_; }

    // The device pixels that drawing may touch: the bitmap, cut to the clip region.
    // `area` is in device pixels.
    template <typename Visit> void ForEachDrawableRect(Rect area, Visit&& visit) const;

    // Device-pixel bounds of everything drawn since the last call; resets the record.
    Rect TakeDamage()
    {
        Rect damage = damage_;
        damage_ = {};
        return damage;
    }
    void AddDamage(const Rect& rect) { damage_ = Union(damage_, rect); }

private:
    friend Pen SelectObject(Surface&, const Pen&);
    friend Brush SelectObject(Surface&, const Brush&);
    friend RegionKind SelectClipRgn(Surface&, const Region*);
    friend void ReserveClipRgn(Surface&, std::size_t, std::size_t);
    friend bool SetViewportOrgEx(Surface&, int, int, Point*);
    friend bool MoveToEx(Surface&, int, int, Point*);
    friend bool LineTo(Surface&, int, int);

    Bitmap* target_;
    Pen pen_ = GetStockObject(BLACK_PEN);
    Brush brush_ = GetStockObject(WHITE_BRUSH);
    LineMix mix_ = LineMix::Copy;
    std::optional<Region> clip_;
    Point viewportOrigin_ {};
    Point currentPosition_ {};
    Rect damage_ {};
};

// Selecting a pen or brush returns the one it replaces.
Pen SelectObject(Surface& surface, const Pen& pen);
Brush SelectObject(Surface& surface, const Brush& brush);
// Selecting a region makes a copy of it the clip region and returns the region's kind (not
// the previous clip); the caller may delete its own region at once.
RegionKind SelectObject(Surface& surface, const Region& region);
// With a region: as SelectObject. With nullptr: the clip is removed; returns SIMPLEREGION.
RegionKind SelectClipRgn(Surface& surface, const Region* region);
// Not of the Windows calls: makes room in a selected clip for regions of up to `bands` bands
// and `spans` runs, so that selecting one then copies it without allocating. Nothing without a
// clip.
void ReserveClipRgn(Surface& surface, std::size_t bands, std::size_t spans);
bool SetViewportOrgEx(Surface& surface, int x, int y, Point* previous);
LineMix SetROP2(Surface& surface, LineMix mix);
MapMode GetMapMode(const Surface& surface);
MapMode SetMapMode(Surface& surface, MapMode mode);

// Puts a surface's pen or brush back when it leaves scope, so that no path forgets it.
class ScopedPen {
public:
    ScopedPen(Surface& surface, const Pen& pen)
        : surface_(surface)
        , previous_(SelectObject(surface, pen))
    {
    }
    ~ScopedPen() { SelectObject(surface_, previous_); }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    Surface& surface_;
    Pen previous_;
};

class ScopedBrush {
public:
    ScopedBrush(Surface& surface, const Brush& brush)
        : surface_(surface)
        , previous_(SelectObject(surface, brush))
    {
    }
    ~ScopedBrush() { SelectObject(surface_, previous_); }
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;

private:
    Surface& surface_;
    Brush previous_;
};

template <typename Visit> void Surface::ForEachDrawableRect(Rect area, Visit&& visit) const
{
    area = Intersect(area, target_->Bounds());
    if (area.IsEmpty())
        return;
    if (!clip_) {
        visit(area);
        return;
    }
    const Region& clip = *clip_;
    auto bands = clip.Bands();
    for (std::size_t i = clip.FirstBandBelow(area.top); i < bands.size() && bands[i].top < area.bottom; ++i) {
        const auto& band = bands[i];
        for (const Span& span : clip.SpansOf(band)) {
            if (span.left >= area.right)
                break;
            Rect piece = Intersect(area, { span.left, band.top, span.right, band.bottom });
            if (!piece.IsEmpty())
                visit(piece);
        }
    }
}

} // namespace lupix::raster
