// The raster layer from random calls: bitmaps of every format and row order, regions of every
// shape combined in every mode, and every transfer and drawing call with coordinates anywhere
// in the 32-bit range. Each call's pixels are compared with a per-pixel model of its rules;
// a transfer must leave its source alone, keep the row padding and report what it drew.
#include "support/Damage.h"
#include "support/DrawModel.h"
#include "support/FuzzInput.h"
#include "support/RandomBitmap.h"
#include "support/RandomShape.h"
#include "support/RegionInvariants.h"
#include "support/Require.h"
#include "support/ShapeModel.h"
#include "support/TransferModel.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace fuzzing;

// A side of 2000 leaves room for four rows at most under the area limit of 8192 pixels below.
constexpr int kMaxSide = 2000;
// Every call is checked against a model that visits each pixel of the bitmap, so bitmaps stay
// small in area however wide or tall they are.
constexpr std::int64_t kMaxPixels = 1 << 13;
// With three bitmaps at most, Transfer's two independent picks often land on the same one, so
// copies within a bitmap come up without a case of their own.
constexpr int kMaxBitmaps = 3;
constexpr std::size_t kMaxRegions = 6;
constexpr int kMaxCalls = 24;

// What the calls of one input share. The entry function puts at least one bitmap in before the
// first call and none is removed, so bitmaps may be picked from freely. The regions start empty,
// so a reader of them has to test for that first. The noise picks sample points without using up
// input bytes.
struct World {
    std::vector<lupix::raster::Bitmap> bitmaps;
    std::vector<lupix::raster::Region> regions;
    // This seed is a placeholder; the entry function replaces the generator with one seeded from
    // the input before the first call.
    PixelNoise noise { 1 };
};

// Needs a size of at least 1: for 0 the unsigned size - 1 would wrap round to the largest index.
std::size_t PickIndex(FuzzedDataProvider& input, std::size_t size)
{
    return input.ConsumeIntegralInRange<std::size_t>(0, size - 1);
}

// Adds the region while there is room and then overwrites a random slot, so the pool holds six at
// most and never shrinks. A caller that still needs a pooled region must hold its own copy, since
// this may replace it.
void Keep(World& world, FuzzedDataProvider& input, lupix::raster::Region region)
{
    if (world.regions.size() < kMaxRegions)
        world.regions.push_back(std::move(region));
    else
        world.regions[PickIndex(input, world.regions.size())] = std::move(region);
}

// The braces matter: a braced list is evaluated left to right, so the same input bytes give the
// same colour with every compiler.
lupix::raster::ColorRef RandomColor(FuzzedDataProvider& input) { return { Byte(input), Byte(input), Byte(input) }; }

// A clip (one of the regions, or none), a viewport origin, a pen, a brush and a line mix.
void SetUpSurface(FuzzedDataProvider& input, const World& world, lupix::raster::Surface& surface)
{
    // The surface is given a pointer into the pool. Neither Transfer nor Draw calls Keep while its
    // surface exists, so that region stays in place for the whole call.
    if (!world.regions.empty() && input.ConsumeBool())
        lupix::raster::SelectClipRgn(surface, &world.regions[PickIndex(input, world.regions.size())]);
    const lupix::raster::Bitmap& target = surface.Target();
    if (input.ConsumeBool())
        lupix::raster::SetViewportOrgEx(surface, Coordinate(input, -target.Width(), target.Width()),
            Coordinate(input, -target.Height(), target.Height()), nullptr);
    lupix::raster::SelectObject(surface,
        lupix::raster::Pen { input.ConsumeIntegralInRange(0, 3) == 0 ? lupix::raster::Pen::Style::Null
                                                                     : lupix::raster::Pen::Style::Solid,
            RandomColor(input) });
    lupix::raster::SelectObject(surface,
        lupix::raster::Brush { input.ConsumeIntegralInRange(0, 3) == 0 ? lupix::raster::Brush::Style::Hollow
                                                                       : lupix::raster::Brush::Style::Solid,
            RandomColor(input) });
    // R2_NOT inverts what is already there, so a pixel drawn twice would return to its old colour
    // and show up in the comparison, which R2_COPYPEN would hide.
    lupix::raster::SetROP2(surface, input.ConsumeBool() ? lupix::raster::R2_NOT : lupix::raster::R2_COPYPEN);
}

// Membership of a new shape region at its edges and anywhere in and around its box.
void MakeRegion(FuzzedDataProvider& input, World& world)
{
    // The first bitmap merely gives the scale for the shape's coordinates; the region may be used
    // with any bitmap afterwards.
    const lupix::raster::Bitmap& near = world.bitmaps.front();
    const ShapeSpec shape = RandomShape(input, near.Width(), near.Height());
    lupix::raster::Region region = RegionOf(shape);
    CheckCanonical(region);
    std::vector<lupix::raster::Point> points;
    AddEdgePoints(region, world.noise, points, 24);
    // A shape's edges can come in either order, hence min and max. The box is kept in 64 bits
    // because the sums below step past it, which could overflow an int.
    std::int64_t left = std::min(shape.left, shape.right), right = std::max(shape.left, shape.right);
    std::int64_t top = std::min(shape.top, shape.bottom), bottom = std::max(shape.top, shape.bottom);
    // Polygon corners widen the box; for a shape without points the loop does nothing.
    for (const lupix::raster::Point p : shape.points) {
        left = std::min<std::int64_t>(left, p.x);
        right = std::max<std::int64_t>(right, p.x);
        top = std::min<std::int64_t>(top, p.y);
        bottom = std::max<std::int64_t>(bottom, p.y);
    }
    for (int n = 0; n < 24; ++n) {
        // The samples cover the box and one pixel beyond either side. With left 10 and right 12
        // the remainder is 0 to 4, so x runs from 9 to 13. The divisor is at least 3, so it cannot
        // be zero.
        const std::int64_t x = left - 1 + static_cast<std::int64_t>(world.noise.Next() % (right - left + 3));
        const std::int64_t y = top - 1 + static_cast<std::int64_t>(world.noise.Next() % (bottom - top + 3));
        points.push_back({ Pin(x), Pin(y) });
    }
    for (const lupix::raster::Point p : points) {
        // Two separate questions: first whether the lookup agrees with the stored runs, then
        // whether those runs match the shape's definition. The message thus tells a bad search
        // from a badly built region.
        Require(region.Contains(p) == WalkContains(region, p), "Contains disagrees with the runs");
        Require(WalkContains(region, p) == ReferenceContains(shape, p), "a shape region holds the wrong pixel");
    }
    // The region is moved away here, so every check on it has to come before this line.
    Keep(world, input, std::move(region));
}

// Combines two pooled regions and checks the result against its operands, then the in-place call
// against that result. Both picks may be the same region, which tests a region combined with
// itself: XOR, for one, must then give the empty region.
void CombineRegions(FuzzedDataProvider& input, World& world)
{
    if (world.regions.empty())
        return;
    // Copies, not references, as Keep may overwrite either slot at the end.
    const lupix::raster::Region first = world.regions[PickIndex(input, world.regions.size())];
    const lupix::raster::Region second = world.regions[PickIndex(input, world.regions.size())];
    const auto mode = static_cast<lupix::raster::CombineMode>(input.ConsumeIntegralInRange(0, 4));
    lupix::raster::Region result = lupix::raster::Combine(first, second, mode);
    CheckCombine(first, second, mode, result, world.noise);
    // The destination may be one of the operands, as when a lens frame cuts its old square.
    lupix::raster::Region destination = first;
    // The destination is also the first operand here, so an implementation that wrote to it before
    // it had finished reading would give a different region from the result above.
    const lupix::raster::RegionKind kind = lupix::raster::CombineRgn(destination, destination, second, mode);
    Require(destination == result && kind == result.Kind(), "CombineRgn onto an operand differs from Combine");
    // Difference depends on which operand comes first, so the swapped call is made just for the
    // three symmetric modes.
    if (mode == lupix::raster::RGN_AND || mode == lupix::raster::RGN_OR || mode == lupix::raster::RGN_XOR)
        Require(lupix::raster::Combine(second, first, mode) == result, "a symmetric combination depends on the order");
    Keep(world, input, std::move(result));
}

// Takes 64-bit coordinates so that callers can ask about a neighbour or a shifted point beyond the
// int range; such a point counts as outside. The range tests must precede the casts, or INT_MAX +
// 1 could wrap round to the far side and be found in the region.
bool InRegion(const lupix::raster::Region& region, std::int64_t x, std::int64_t y)
{
    return x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX
        && region.Contains({ static_cast<int>(x), static_cast<int>(y) });
}

void BorderAndOffset(FuzzedDataProvider& input, World& world)
{
    if (world.regions.empty())
        return;
    // A copy, because Keep at the end may replace the slot it came from.
    const lupix::raster::Region region = world.regions[PickIndex(input, world.regions.size())];
    const lupix::raster::Region border = lupix::raster::InnerBorder(region);
    CheckCanonical(border);
    std::vector<lupix::raster::Point> points;
    AddEdgePoints(region, world.noise, points, 16);
    AddEdgePoints(border, world.noise, points, 16);
    for (const lupix::raster::Point p : points) {
        // A pixel is interior when its left, right, upper and lower neighbours are all in the
        // region; diagonal ones do not count. In a 3 by 3 square just the centre qualifies,
        // leaving a border of eight pixels, and a 2 by 2 square is all border.
        const bool interior = InRegion(region, p.x - std::int64_t { 1 }, p.y)
            && InRegion(region, p.x + std::int64_t { 1 }, p.y) && InRegion(region, p.x, p.y - std::int64_t { 1 })
            && InRegion(region, p.x, p.y + std::int64_t { 1 });
        // The test of the region itself is needed for a one-pixel hole: its four neighbours are
        // inside, yet the hole belongs neither to the region nor to the border.
        Require(border.Contains(p) == (region.Contains(p) && !interior), "the inner border holds the wrong pixel");
    }

    const int dx = Coordinate(input, -4096, 4096);
    const int dy = Coordinate(input, -4096, 4096);
    lupix::raster::Region moved = region;
    moved.Offset(dx, dy);
    CheckCanonical(moved);
    const lupix::raster::Rect b = region.Bounds();
    // True when the move would push an edge of the bounds out of the int range, such as a right
    // edge of INT_MAX - 10 moved by 20. Pixels then have no exact new place, so the count and
    // membership are compared for other moves alone; the canonical form is required either way.
    const bool pinned = std::int64_t { b.left } + dx < INT_MIN || std::int64_t { b.right } + dx > INT_MAX
        || std::int64_t { b.top } + dy < INT_MIN || std::int64_t { b.bottom } + dy > INT_MAX;
    if (!pinned) {
        Require(moved.PixelCount() == region.PixelCount(), "an offset region lost or gained pixels");
        // Reuses the points gathered before the move, each shifted by the same offset, and
        // compares the answers for members and non-members alike.
        for (const lupix::raster::Point p : points)
            Require(InRegion(moved, std::int64_t { p.x } + dx, std::int64_t { p.y } + dy) == region.Contains(p),
                "an offset region holds the wrong pixel");
    }
    Keep(world, input, input.ConsumeBool() ? border : moved);
}

// Two draws in five give a plain copy, two an inverted copy, and one any 32-bit code. For that
// last kind Transfer expects success just when SupportedRop accepts the code.
lupix::raster::RasterOperation RandomRop(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return input.ConsumeIntegral<std::uint32_t>();
    case 1:
    case 2:
        return lupix::raster::NOTSRCCOPY;
    default:
        return lupix::raster::SRCCOPY;
    }
}

// The three corners of a parallelogram: a block turned or mirrored in one of eight ways and
// scaled, or points anywhere.
void RandomCorners(FuzzedDataProvider& input, const lupix::raster::Bitmap& target, int width, int height,
    lupix::raster::Point corners[3])
{
    const int x = Coordinate(input, -target.Width(), 2 * std::int64_t { target.Width() });
    const int y = Coordinate(input, -target.Height(), 2 * std::int64_t { target.Height() });
    // Free corners may lie on one line or coincide; Transfer works out from the corners whether
    // the call must then fail.
    if (input.ConsumeBool()) {
        for (int i = 0; i < 3; ++i)
            corners[i] = { Coordinate(input, -target.Width(), 2 * std::int64_t { target.Width() }),
                Coordinate(input, -target.Height(), 2 * std::int64_t { target.Height() }) };
        return;
    }
    // The scaled sizes are 64-bit, so three times a large int does not overflow; Pin turns the
    // final sums back into coordinates.
    const std::int64_t scale = input.ConsumeIntegralInRange(1, 3);
    const std::int64_t w = width * scale;
    const std::int64_t h = height * scale;
    // Images of the block's corners (0, 0), (W, 0), (0, H) under the eight symmetries of a square.
    const std::int64_t turns[8][6] = { { 0, 0, w, 0, 0, h }, { h, 0, h, w, 0, 0 }, { w, h, 0, h, w, 0 },
        { 0, w, 0, 0, h, w }, { w, 0, 0, 0, w, h }, { 0, h, w, h, 0, 0 }, { 0, 0, 0, w, h, 0 }, { h, w, h, 0, 0, w } };
    // Each row holds three x, y pairs. For a block 4 wide and 2 high at scale 1, row 1 gives (2,
    // 0), (2, 4), (0, 0): the top left corner goes to the top right, a quarter turn clockwise into
    // a box 2 wide and 4 high.
    const auto& turn = turns[input.ConsumeIntegralInRange(0, 7)];
    for (int i = 0; i < 3; ++i)
        corners[i] = { Pin(x + turn[2 * i]), Pin(y + turn[2 * i + 1]) };
}

// Makes one BitBlt, StretchBlt or PlgBlt on a random target, runs the matching model on a copy of
// the target's old pixels, and compares the return value, the bytes and the damage.
void Transfer(FuzzedDataProvider& input, World& world)
{
    const std::size_t targetIndex = PickIndex(input, world.bitmaps.size());
    const std::size_t sourceIndex = PickIndex(input, world.bitmaps.size());
    lupix::raster::Bitmap& target = world.bitmaps[targetIndex];
    lupix::raster::Bitmap& source = world.bitmaps[sourceIndex];
    const bool sameBitmap = targetIndex == sourceIndex;
    lupix::raster::Surface surface(target);
    SetUpSurface(input, world, surface);

    const lupix::raster::Bitmap before = target.Clone();
    const lupix::raster::Bitmap sourceBefore = sameBitmap ? lupix::raster::Bitmap {} : source.Clone();
    // The model must read the source as it was before the call. Within one bitmap the target's
    // copy serves for that, since the live pixels are already overwritten when the model runs.
    const lupix::raster::Bitmap& sourceSnapshot = sameBitmap ? before : sourceBefore;
    // Starts as the old target, so whatever the model leaves alone must be unchanged in the real
    // target too.
    lupix::raster::Bitmap expected = before.Clone();

    // Twice the longest side plus 8, so blocks can run well past the edges: a longest side of 100
    // gives 208.
    const int reach = 2 * std::max({ target.Width(), target.Height(), source.Width(), source.Height() }) + 8;
    const int x = Coordinate(input, -target.Width(), 2 * std::int64_t { target.Width() });
    const int y = Coordinate(input, -target.Height(), 2 * std::int64_t { target.Height() });
    const int width = Extent(input, reach);
    const int height = Extent(input, reach);
    const int sourceX = Coordinate(input, -source.Width(), 2 * std::int64_t { source.Width() });
    const int sourceY = Coordinate(input, -source.Height(), 2 * std::int64_t { source.Height() });
    const int call = input.ConsumeIntegralInRange(0, 2);
    // A source given as a surface has its own origin; one that puts the block outside the int
    // range draws nothing and fails. The model reads the source in its own pixels.
    const bool throughSurface = input.ConsumeBool();
    lupix::raster::Surface sourceSurface(source);
    // Summed in 64 bits, as a sourceX of INT_MAX with an origin of 5 leaves the int range. Without
    // a source surface these stay equal to sourceX and sourceY.
    std::int64_t deviceX = sourceX;
    std::int64_t deviceY = sourceY;
    if (throughSurface) {
        const int originX = Coordinate(input, -source.Width(), source.Width());
        const int originY = Coordinate(input, -source.Height(), source.Height());
        lupix::raster::SetViewportOrgEx(sourceSurface, originX, originY, nullptr);
        deviceX += originX;
        deviceY += originY;
    }
    const bool sourceReachable = deviceX >= INT_MIN && deviceX <= INT_MAX && deviceY >= INT_MIN && deviceY <= INT_MAX;
    // The zeros for an unreachable source are never used: all three branches skip the model in
    // that case.
    const int modelX = sourceReachable ? static_cast<int>(deviceX) : 0;
    const int modelY = sourceReachable ? static_cast<int>(deviceY) : 0;

    bool returned = false;
    bool expectedReturn = true;
    if (call == 0) {
        const lupix::raster::RasterOperation rop = RandomRop(input);
        returned = throughSurface
            ? lupix::raster::BitBlt(surface, x, y, width, height, sourceSurface, sourceX, sourceY, rop)
            : lupix::raster::BitBlt(surface, x, y, width, height, source, sourceX, sourceY, rop);
        // Success depends on the source position and the operation alone; a block that is clipped
        // away entirely still has to return true.
        expectedReturn = sourceReachable && SupportedRop(rop);
        if (sourceReachable)
            ModelBitBlt(expected, surface, x, y, width, height, sourceSnapshot, modelX, modelY, rop);
    } else if (call == 1) {
        const int sourceWidth = Extent(input, reach);
        const int sourceHeight = Extent(input, reach);
        const lupix::raster::RasterOperation rop = RandomRop(input);
        returned = throughSurface ? lupix::raster::StretchBlt(
                       surface, x, y, width, height, sourceSurface, sourceX, sourceY, sourceWidth, sourceHeight, rop)
                                  : lupix::raster::StretchBlt(surface, x, y, width, height, source, sourceX, sourceY,
                                      sourceWidth, sourceHeight, rop);
        expectedReturn = sourceReachable && SupportedRop(rop);
        if (sourceReachable)
            ModelStretchBlt(
                expected, surface, x, y, width, height, sourceSnapshot, modelX, modelY, sourceWidth, sourceHeight, rop);
    } else {
        // Half the sizes are drawn from -1 to 64, which brings in the sizes of zero and below that
        // PlgBlt must refuse.
        const int blockWidth = input.ConsumeBool() ? input.ConsumeIntegralInRange(-1, 64) : width;
        const int blockHeight = input.ConsumeBool() ? input.ConsumeIntegralInRange(-1, 64) : height;
        lupix::raster::Point corners[3];
        RandomCorners(input, target, blockWidth, blockHeight, corners);
        // One call in sixteen passes a mask, and the expected result is a refusal whatever the
        // mask holds.
        const bool masked = input.ConsumeIntegralInRange(0, 15) == 0;
        const lupix::raster::Bitmap mask(1, 1);
        returned = throughSurface ? lupix::raster::PlgBlt(surface, corners, sourceSurface, sourceX, sourceY, blockWidth,
                       blockHeight, masked ? &mask : nullptr, 0, 0)
                                  : lupix::raster::PlgBlt(surface, corners, source, sourceX, sourceY, blockWidth,
                                      blockHeight, masked ? &mask : nullptr, 0, 0);
        // The last condition compares the two halves of the cross product of the parallelogram's
        // edges; equal halves mean the corners lie on one line and there is nothing to fill.
        // Corners (0, 0), (4, 0), (0, 2) give 8 against 0 and pass, while (0, 0), (4, 0), (8, 0)
        // give 0 against 0 and must fail. A difference of two ints takes 33 bits, so the product
        // can exceed 64-bit range.
        expectedReturn = sourceReachable && !masked && blockWidth > 0 && blockHeight > 0
            && (lupix::raster::Int128 { corners[1].x } - corners[0].x)
                    * (lupix::raster::Int128 { corners[2].y } - corners[0].y)
                != (lupix::raster::Int128 { corners[1].y } - corners[0].y)
                    * (lupix::raster::Int128 { corners[2].x } - corners[0].x);
        // For a refused call the expected bitmap stays as it was, so a failure that drew something
        // is caught below.
        if (expectedReturn)
            ModelPlgBlt(expected, surface, corners, sourceSnapshot, modelX, modelY, blockWidth, blockHeight);
    }
    Require(returned == expectedReturn, "a transfer returned the wrong result");
    Require(SameBytes(target, expected), "a transfer drew pixels other than its rules give");
    // Within one bitmap the source is meant to change, and the comparison above has already
    // covered it.
    if (!sameBitmap)
        Require(SameBytes(source, sourceBefore), "a transfer changed its source");
    CheckDamage(before, target, surface);
}

void Draw(FuzzedDataProvider& input, World& world)
{
    lupix::raster::Bitmap& target = world.bitmaps[PickIndex(input, world.bitmaps.size())];
    lupix::raster::Surface surface(target);
    SetUpSurface(input, world, surface);
    const lupix::raster::Bitmap before = target.Clone();
    lupix::raster::Bitmap expected = before.Clone();
    const lupix::raster::Point origin = surface.ViewportOrigin();
    const int w = target.Width();
    const int h = target.Height();
    bool returned = false;
    bool expectedReturn = true;
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: {
        const ShapeSpec shape = RandomShape(input, w, h);
        returned = DrawShape(surface, shape);
        // A polygon of fewer than two points must be refused and leave the bitmap untouched; every
        // other shape must succeed, even if nothing of it is visible.
        expectedReturn = shape.kind != ShapeKind::Polygon || shape.points.size() >= 2;
        if (expectedReturn) {
            // ModelShape takes the region in the bitmap's own pixels, so the viewport origin is
            // added here. ModelLine and ModelRect below are given the coordinates as the drawing
            // call gets them.
            lupix::raster::Region moved = RegionOf(shape);
            moved.Offset(origin.x, origin.y);
            ModelShape(expected, surface, moved);
        }
        break;
    }
    case 1: {
        const lupix::raster::Point from { Coordinate(input, -24, w + 24), Coordinate(input, -24, h + 24) };
        const lupix::raster::Point to { Coordinate(input, -24, w + 24), Coordinate(input, -24, h + 24) };
        // LineTo starts from the current position, so this has to come first; the line then moves
        // that position to its own end.
        lupix::raster::MoveToEx(surface, from.x, from.y, nullptr);
        returned = lupix::raster::LineTo(surface, to.x, to.y);
        Require(surface.CurrentPosition() == to, "LineTo left the current position elsewhere");
        ModelLine(expected, surface, from, to);
        break;
    }
    default: {
        // The four edges are drawn independently, so the rectangle may be empty or have its sides
        // swapped.
        const lupix::raster::Rect rect { Coordinate(input, -24, w + 24), Coordinate(input, -24, h + 24),
            Coordinate(input, -24, w + 24), Coordinate(input, -24, h + 24) };
        const lupix::raster::Brush brush { input.ConsumeBool() ? lupix::raster::Brush::Style::Solid
                                                               : lupix::raster::Brush::Style::Hollow,
            RandomColor(input) };
        returned = lupix::raster::FillRect(surface, rect, brush);
        // FillRect uses the brush passed to it and plain copying, whatever brush and line mix the
        // surface has selected. A hollow brush must succeed without changing a pixel.
        if (brush.style == lupix::raster::Brush::Style::Solid)
            ModelRect(expected, surface, rect, brush.color, lupix::raster::LineMix::Copy);
        break;
    }
    }
    Require(returned == expectedReturn, "a drawing call returned the wrong result");
    Require(SameBytes(target, expected), "a drawing call drew pixels other than its rules give");
    CheckDamage(before, target, surface);
}

void ChangeFormat(FuzzedDataProvider& input, World& world)
{
    lupix::raster::Bitmap& bitmap = world.bitmaps[PickIndex(input, world.bitmaps.size())];
    static constexpr lupix::raster::PixelFormat kFormats[] = { lupix::raster::PixelFormat::Bgr24,
        lupix::raster::PixelFormat::Bgrx32, lupix::raster::PixelFormat::Indexed8 };
    const lupix::raster::PixelFormat format = input.PickValueInArray(kFormats);
    const lupix::raster::Bitmap before = bitmap.Clone();
    bitmap.SetPixelFormat(format);
    Require(bitmap.Width() == before.Width() && bitmap.Height() == before.Height() && bitmap.Format() == format
            && bitmap.Order() == before.Order(),
        "SetPixelFormat changed the size or row order");
    // Pixels at random: converting every pixel to 8 bits is a nearest-entry search each.
    for (int n = 0; n < 512 && bitmap.Width() > 0 && bitmap.Height() > 0; ++n) {
        // The loop condition has ruled out a zero width or height, which would make this a
        // division by zero.
        const int x = static_cast<int>(world.noise.Next() % static_cast<unsigned>(bitmap.Width()));
        const int y = static_cast<int>(world.noise.Next() % static_cast<unsigned>(bitmap.Height()));
        // This case must come before the 8-bit one: an 8-bit bitmap kept at 8 bits must keep its
        // very indices, while a search could return another entry of the same colour.
        if (format == before.Format())
            Require(
                std::memcmp(PixelAt(bitmap, x, y), PixelAt(before, x, y), lupix::raster::BytesPerPixel(format)) == 0,
                "SetPixelFormat to the same format changed a pixel");
        else if (format == lupix::raster::PixelFormat::Indexed8)
            Require(*PixelAt(bitmap, x, y)
                    == lupix::raster::NearestColorIndex(bitmap.ColorTable(), before.PixelColor(x, y)),
                "SetPixelFormat to 8 bits did not take the nearest entry");
        else
            Require(bitmap.PixelColor(x, y) == before.PixelColor(x, y), "SetPixelFormat changed a colour");
    }
    // Row padding may differ in the new format, so it is filled again before later calls compare
    // whole bitmaps.
    FillPadding(bitmap);
}

void ChangeColorTable(FuzzedDataProvider& input, World& world)
{
    lupix::raster::Bitmap& bitmap = world.bitmaps[PickIndex(input, world.bitmaps.size())];
    // Start and count reach just past both ends of the 256-entry table, to test the limits on
    // either side.
    const int start = Coordinate(input, -2, 258);
    const int count = Coordinate(input, -2, 258);
    std::vector<lupix::raster::RgbQuad> entries(static_cast<std::size_t>(std::clamp(count, 0, 256)));
    for (auto& entry : entries)
        entry = { Byte(input), Byte(input), Byte(input), 0 };
    const int given = static_cast<int>(entries.size());
    // The count passed never exceeds the entries supplied: 258 becomes 256. A negative count goes
    // through unchanged and must write nothing.
    const int written = lupix::raster::SetDIBColorTable(bitmap, start, std::min(count, given), entries.data());
    // Entries can be written just to an 8-bit bitmap, from a start inside the table. What runs
    // over the end is cut off: start 250 with 20 entries must report 6.
    const bool writable = bitmap.Format() == lupix::raster::PixelFormat::Indexed8 && start >= 0 && start < 256
        && given > 0 && count > 0;
    Require(
        written == (writable ? std::min({ count, given, 256 - start }) : 0), "SetDIBColorTable wrote the wrong count");
    std::vector<lupix::raster::RgbQuad> read(256);
    // Reading from the same start lines entry i up with the i-th one written. A negative start is
    // raised to 0, which does no harm as nothing was written then and the loop below does not run.
    const int got = lupix::raster::GetDIBColorTable(bitmap, std::max(start, 0), 256, read.data());
    Require(got <= 256, "GetDIBColorTable read past 256 entries");
    for (int i = 0; i < written; ++i)
        Require(i < got && read[static_cast<std::size_t>(i)] == entries[static_cast<std::size_t>(i)],
            "a colour table entry did not read back");
}

} // namespace

// Builds a new world for every input, and everything random in it comes from the input's bytes, so
// a failing input replays the same calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    World world;
    // Seeding from the input keeps the sampled points the same each time that input is run.
    world.noise = PixelNoise(input.ConsumeIntegral<std::uint32_t>());
    const int bitmaps = input.ConsumeIntegralInRange(1, kMaxBitmaps);
    for (int i = 0; i < bitmaps; ++i)
        world.bitmaps.push_back(RandomBitmap(input, kMaxSide, kMaxPixels));
    // Once its bytes run out the provider returns the lowest value of each range, so further calls
    // would add little; the loop stops there, or after 24 calls.
    for (int call = 0; call < kMaxCalls && input.remaining_bytes() > 0; ++call) {
        // Transfers and drawing have the most rules; a format change to 8 bits is a
        // nearest-entry search per pixel, slow and simple, so it comes rarely.
        switch (input.ConsumeIntegralInRange(0, 15)) {
        case 0:
        case 1:
            MakeRegion(input, world);
            break;
        case 2:
        case 3:
            CombineRegions(input, world);
            break;
        case 4:
            BorderAndOffset(input, world);
            break;
        // The case labels are weights out of sixteen: six for transfers, three for drawing, two
        // each for making and combining regions, one for each of the rest.
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            Transfer(input, world);
            break;
        case 11:
        case 12:
        case 13:
            Draw(input, world);
            break;
        case 14:
            ChangeFormat(input, world);
            break;
        default:
            ChangeColorTable(input, world);
            break;
        }
    }
    return 0;
}
