/*
 * Checks StretchBlt in two ways: small hand-written pictures with known results, and random
 * stretches compared with a slow model that works out each pixel on its own. The small tests name
 * pixels by the source position they came from, so a wrong pick shows as a wrong number in the
 * text. In the model, RuleRuns turns each axis into runs of source pixels, and RulePixel ANDs the
 * pixels where a column run and a row run cross. The random test repeats its trials under four
 * instruction ceilings, a setting that outlives a single call and is therefore put back when the
 * test ends.
 */
#include "TransferPictures.h"
#include "raster/StretchInstructions.h"
#include "raster/StretchScratch.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

using namespace lupix::raster;
using testing_support::FilledBitmap;
using testing_support::kWhite;
using testing_support::Origins;
using testing_support::PositionBitmap;

TEST(StretchBlt, PicksAndCombinesSourcePixels)
{
    // A negative extent covers the pixels before its start: x 8 with width -8 fills [0, 8), as x 0
    // with width 8 does, but in reverse.
    struct Case {
        const char* name;
        int x, width, sourceX, sourceWidth;
        // The whole target row after the call, so pixels that must stay white are checked along
        // with the copied ones.
        const char* origins;
    };
    // One row: source 4 x 1 position bitmap, destination 8 x 1 white.
    const Case cases[] = {
        { "equal size", 0, 4, 0, 4, "00 10 20 30 .. .. .. ..\n" },
        { "doubling repeats each pixel", 0, 8, 0, 4, "00 00 10 10 20 20 30 30\n" },
        { "3 to 8 takes the pixel under each centre", 0, 8, 0, 3, "00 00 00 10 10 20 20 20\n" },
        { "negative destination width mirrors", 8, -8, 0, 4, "30 30 20 20 10 10 00 00\n" },
        { "negative source width mirrors", 0, 4, 4, -4, "30 20 10 00 .. .. .. ..\n" },
        { "both negative do not mirror", 4, -4, 4, -4, "00 10 20 30 .. .. .. ..\n" },
        { "source beyond the right edge", 0, 8, 2, 4, "20 20 30 30 .. .. .. ..\n" },
        { "source before the left edge", 0, 8, -2, 4, ".. .. .. .. 00 00 10 10\n" },
        { "destination mostly outside", -6, 8, 0, 4, "30 30 .. .. .. .. .. ..\n" },
        { "huge destination", INT32_MIN, INT32_MAX, 0, 4, ".. .. .. .. .. .. .. ..\n" },
        { "huge source", 0, 8, INT32_MIN, INT32_MAX, ".. .. .. .. .. .. .. ..\n" },
        { "zero source width", 0, 8, 0, 0, ".. .. .. .. .. .. .. ..\n" },
    };
    // Only four source columns exist. A block that starts at -2 and doubles has its first four
    // destination pixels over columns -2 and -1, and those keep their white.
    const Bitmap source = PositionBitmap(4, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap target = FilledBitmap(8, 1, kWhite);
        Surface surface(target);
        // Success is expected even where nothing is drawn. The huge blocks start at INT32_MIN and
        // end at -1, just short of pixel 0, and a zero source width has no pixels to give.
        EXPECT_TRUE(StretchBlt(surface, c.x, 0, c.width, 1, source, c.sourceX, 0, c.sourceWidth, 1, SRCCOPY));
        EXPECT_EQ(Origins(target), c.origins);
    }
}

TEST(StretchBlt, ReducingAndsTheDroppedPixelsIntoTheKeptOnes)
{
    // 5 x 3 of bytes reduced to 2 x 1: columns [0, 2) and [2, 5), all three rows.
    Bitmap source(5, 3, PixelFormat::Indexed8);
    // Each cleared bit sits in a different pixel, so a pixel left out of the AND shows in the
    // result. The left run keeps 0xF7 & 0xFE = 0xF6; the right one keeps 0x7F & 0xBF & 0xEF =
    // 0x2F.
    const std::uint8_t values[3][5] = {
        { 0xFF, 0xF7, 0xFF, 0x7F, 0xFF },
        { 0xFE, 0xFF, 0xFF, 0xFF, 0xBF },
        { 0xFF, 0xFF, 0xEF, 0xFF, 0xFF },
    };
    for (int y = 0; y < 3; ++y)
        std::memcpy(source.ScanLine(y), values[y], 5);
    Bitmap target(2, 1, PixelFormat::Indexed8);
    Surface surface(target);
    StretchBlt(surface, 0, 0, 2, 1, source, 0, 0, 5, 3, SRCCOPY);
    EXPECT_EQ(target.ScanLine(0)[0], 0xF6);
    EXPECT_EQ(target.ScanLine(0)[1], 0x2F);
    // The same in 24 bits, per channel, with inversion on top.
    Bitmap colour = FilledBitmap(4, 1, { 0xF0, 0x0F, 0xFF });
    // Byte 2 of the last pixel is its red. The AND of the reds is 0xF0 & 0x30 = 0x30, which
    // inverts to 0xCF. Inversion comes after the AND: inverting first would give 0x0F & 0xCF =
    // 0x0F.
    colour.ScanLine(0)[3 * 3 + 2] = 0x30;
    Bitmap reduced(1, 1);
    Surface reducedSurface(reduced);
    StretchBlt(reducedSurface, 0, 0, 1, 1, colour, 0, 0, 4, 1, NOTSRCCOPY);
    EXPECT_EQ(reduced.PixelColor(0, 0), (ColorRef { 0xCF, 0xF0, 0x00 }));
}

TEST(StretchBlt, MirrorsABitmapOntoItself)
{
    for (int size : { 1, 2, 7, 200, 201 }) {
        SCOPED_TRACE(size);
        Bitmap lens = PositionBitmap(size, size);
        // The stretch overwrites its own source, so the expected pixels have to come from a copy
        // taken beforehand.
        const Bitmap original = lens.Clone();
        Surface surface(lens);
        // Both negative extents run back from the far corner and cover the whole bitmap, so it
        // turns by 180 degrees. A pixel written early is also the source of one written later; in
        // an odd size the middle pixel maps to itself.
        StretchBlt(surface, size, size, -size, -size, lens, 0, 0, size, size, SRCCOPY);
        // Both loops stop at the first wrong pixel, which gives one failure per size instead of up
        // to 40401 for size 201.
        bool exact = true;
        for (int y = 0; y < size && exact; ++y)
            for (int x = 0; x < size && exact; ++x)
                exact = lens.PixelColor(x, y) == original.PixelColor(size - 1 - x, size - 1 - y);
        EXPECT_TRUE(exact);
    }
}

// One scratch kept over stretches of other sizes, formats, directions and mirrors, going back
// to sizes it has seen, gives each the pixels of a stretch with none.
TEST(StretchBlt, AKeptScratchGivesThePixelsOfAFreshOne)
{
    struct Case {
        const char* name;
        PixelFormat sourceFormat;
        PixelFormat targetFormat;
        int x, y, width, height;
        int sourceX, sourceY, sourceWidth, sourceHeight;
        // Source and target are one bitmap, and the separate source picture goes unused. Such a
        // case needs equal formats, because the bitmap is made in sourceFormat.
        bool ontoItself;
        RasterOperation rop;
    };
    // The order matters: a smaller stretch follows a larger one, and the last case repeats the
    // first after the scratch has served other sizes and formats.
    const Case cases[] = {
        { "enlarging", PixelFormat::Bgr24, PixelFormat::Bgr24, 3, 2, 90, 70, 5, 4, 30, 20, false, SRCCOPY },
        { "reducing", PixelFormat::Bgr24, PixelFormat::Bgrx32, 0, 0, 17, 13, 0, 0, 60, 50, false, SRCCOPY },
        { "mirrored onto itself", PixelFormat::Bgr24, PixelFormat::Bgr24, 60, 50, -60, -50, 0, 0, 60, 50, true,
            SRCCOPY },
        { "8-bit into 24-bit", PixelFormat::Indexed8, PixelFormat::Bgr24, 1, 1, 64, 40, 2, 3, 16, 10, false,
            NOTSRCCOPY },
        { "enlarging wider", PixelFormat::Bgrx32, PixelFormat::Bgr24, -5, 0, 200, 30, 10, 0, 50, 15, false, SRCCOPY },
        { "mirrored onto itself, smaller", PixelFormat::Bgr24, PixelFormat::Bgr24, 20, 0, -20, 10, 0, 0, 20, 10, true,
            SRCCOPY },
        { "enlarging again", PixelFormat::Bgr24, PixelFormat::Bgr24, 3, 2, 90, 70, 5, 4, 30, 20, false, SRCCOPY },
    };
    // Declared outside the loop so that whatever one case leaves in it is still there for the
    // next.
    StretchScratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source = PositionBitmap(64, 60, c.sourceFormat);
        // Each run gets its own bitmap. A stretch onto itself destroys its source, so the second
        // run could not start from the first one's result.
        Bitmap fresh
            = c.ontoItself ? PositionBitmap(64, 60, c.sourceFormat) : FilledBitmap(96, 80, kWhite, c.targetFormat);
        Bitmap kept
            = c.ontoItself ? PositionBitmap(64, 60, c.sourceFormat) : FilledBitmap(96, 80, kWhite, c.targetFormat);
        Surface freshSurface(fresh);
        Surface keptSurface(kept);
        ASSERT_TRUE(StretchBlt(freshSurface, c.x, c.y, c.width, c.height, c.ontoItself ? fresh : source, c.sourceX,
            c.sourceY, c.sourceWidth, c.sourceHeight, c.rop));
        // The scratch argument is the only difference from the call before. The two results are
        // compared with each other, not with the pixel rule.
        ASSERT_TRUE(StretchBlt(keptSurface, c.x, c.y, c.width, c.height, c.ontoItself ? kept : source, c.sourceX,
            c.sourceY, c.sourceWidth, c.sourceHeight, c.rop, scratch));
        EXPECT_TRUE(testing_support::SamePixels(kept, fresh));
    }
}

TEST(StretchBlt, ClipsAndKeepsRowPadding)
{
    // The source is stored bottom up, yet the picture expected below has source row 0 on top: row
    // order must not turn the image.
    const Bitmap source = PositionBitmap(3, 3, PixelFormat::Bgr24, RowOrder::BottomUp);
    Bitmap target = FilledBitmap(6, 6, kWhite);
    testing_support::SetPaddingGuards(target);
    Surface surface(target);
    // The ellipse leaves out just the four corner pixels of the 6 x 6 target, so the top and
    // bottom rows start one pixel into a doubled pair.
    SelectObject(surface, CreateEllipticRgn(0, 0, 6, 6));
    StretchBlt(surface, 0, 0, 6, 6, source, 0, 0, 3, 3, SRCCOPY);
    EXPECT_EQ(Origins(target),
        ".. 00 10 10 20 ..\n"
        "00 00 10 10 20 20\n"
        "01 01 11 11 21 21\n"
        "01 01 11 11 21 21\n"
        "02 02 12 12 22 22\n"
        ".. 02 12 12 22 ..\n");
    EXPECT_TRUE(testing_support::PaddingGuardsIntact(target));
}

namespace {

// The stretch rule along one axis, worked out for each device pixel d in [0, visible) on its
// own: the source pixels [first, last) that feed it, cut to [0, sourceLimit), or an empty run.
std::vector<std::pair<int, int>> RuleRuns(
    int origin, int extent, int sourceOrigin, int sourceExtent, int visible, int sourceLimit)
{
    // Widened before taking the absolute value, since INT32_MIN has no positive counterpart in an
    // int. The products below need the room too.
    const std::int64_t n = std::abs(std::int64_t { extent });
    const std::int64_t m = std::abs(std::int64_t { sourceExtent });
    const std::int64_t start = extent < 0 ? std::int64_t { origin } + extent : origin;
    const std::int64_t sourceStart = sourceExtent < 0 ? std::int64_t { sourceOrigin } + sourceExtent : sourceOrigin;
    // Two negative extents cancel out; only one of them alone mirrors.
    const bool mirror = (extent < 0) != (sourceExtent < 0);
    std::vector<std::pair<int, int>> runs(static_cast<std::size_t>(visible), { 0, 0 });
    for (int d = 0; d < visible; ++d) {
        // Past this check n is at least 1, so the divisions below are defined, and i lies in [0,
        // n), so they round down.
        if (d < start || d >= start + n)
            continue;
        const std::int64_t i = mirror ? start + n - 1 - d : d - start;
        // Enlarging takes the source pixel under the destination pixel's centre: for 3 to 8, i = 3
        // gives 7 * 3 / 16 = 1. Reducing takes a run that starts where the previous one ended, so
        // no source pixel is dropped or used twice: for 5 to 2 the runs are [0, 2) and [2, 5).
        const std::int64_t first = n >= m ? (2 * i + 1) * m / (2 * n) : i * m / n;
        const std::int64_t last = n >= m ? first + 1 : (i + 1) * m / n;
        // A run partly outside the source keeps its inner part. One wholly outside ends with from
        // >= to and stays empty.
        const std::int64_t from = std::max<std::int64_t>(first + sourceStart, 0);
        const std::int64_t to = std::min<std::int64_t>(last + sourceStart, sourceLimit);
        if (from < to)
            runs[static_cast<std::size_t>(d)] = { static_cast<int>(from), static_cast<int>(to) };
    }
    return runs;
}

// The bytes of a destination pixel in format `to` from the source pixels [xs) x [ys): byte c
// is the AND of byte c of each, 0xFF where a 24-bit source has no such byte, its colour
// bytes inverted for NOTSRCCOPY.
void RulePixel(const Bitmap& source, std::pair<int, int> xs, std::pair<int, int> ys, PixelFormat to, bool invert,
    std::uint8_t* out)
{
    const int sourceBytes = BytesPerPixel(source.Format());
    // 0xFF leaves the other operand of an AND unchanged. It would also survive an empty run and
    // paint the pixel, so the caller skips empty runs.
    std::uint8_t value[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    for (int y = ys.first; y < ys.second; ++y)
        for (int x = xs.first; x < xs.second; ++x)
            for (int c = 0; c < sourceBytes; ++c)
                value[c] &= source.ScanLine(y)[x * sourceBytes + c];
    const int targetBytes = BytesPerPixel(to);
    for (int c = 0; c < targetBytes; ++c) {
        // The fourth byte of a 32-bit pixel is never inverted: from a 24-bit source it stays 0xFF
        // with either operation.
        const bool colour = targetBytes == 1 || c < 3;
        out[c] = colour && invert ? static_cast<std::uint8_t>(~value[c]) : value[c];
    }
}

} // namespace

TEST(StretchBlt, FollowsThePixelRuleForAnyBlockFormatAndClip)
{
    // Random blocks, enlarging by every kind of factor (and some reducing), mirrored, partly
    // outside either bitmap, under clips with holes, onto rows of every length: the fast
    // paths work in blocks of bytes, and a block edge, a clip edge or the end of a row is
    // where they would go wrong. Source padding holds noise that must not show; destination
    // padding holds guards that must stay.
    struct Case {
        const char* name;
        PixelFormat from, to;
        RasterOperation rop;
    };
    // RulePixel matches bytes by position and knows no colour table, so 8-bit sources are paired
    // with 8-bit targets only.
    const Case cases[] = {
        { "24 to 24", PixelFormat::Bgr24, PixelFormat::Bgr24, SRCCOPY },
        { "24 to 24 inverted", PixelFormat::Bgr24, PixelFormat::Bgr24, NOTSRCCOPY },
        { "32 to 24", PixelFormat::Bgrx32, PixelFormat::Bgr24, SRCCOPY },
        { "32 to 24 inverted", PixelFormat::Bgrx32, PixelFormat::Bgr24, NOTSRCCOPY },
        { "24 to 32", PixelFormat::Bgr24, PixelFormat::Bgrx32, SRCCOPY },
        { "24 to 32 inverted", PixelFormat::Bgr24, PixelFormat::Bgrx32, NOTSRCCOPY },
        { "32 to 32", PixelFormat::Bgrx32, PixelFormat::Bgrx32, SRCCOPY },
        { "32 to 32 inverted", PixelFormat::Bgrx32, PixelFormat::Bgrx32, NOTSRCCOPY },
        { "8 to 8", PixelFormat::Indexed8, PixelFormat::Indexed8, SRCCOPY },
        { "8 to 8 inverted", PixelFormat::Indexed8, PixelFormat::Indexed8, NOTSRCCOPY },
    };
    // The generator below would stay at zero for good if it started there. The sequence runs on
    // across cases and ceilings, so an added draw changes the trials after it.
    std::uint32_t state = 0x9E3779B9u;
    // Both ends are included, and high must not be below low.
    auto next = [&state](int low, int high) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return low + static_cast<int>(state % static_cast<std::uint32_t>(high - low + 1));
    };
    auto fillWithNoise = [&next](Bitmap& bitmap) {
        for (int y = 0; y < bitmap.Height(); ++y)
            for (std::size_t i = 0; i < bitmap.RowBytes(); ++i)
                bitmap.ScanLine(y)[i] = static_cast<std::uint8_t>(next(0, 255));
    };
    // An extent of the block for a source extent: enlarging by 1 to 7, by a little, or reducing.
    auto extentFor = [&next](int sourceExtent) {
        // The default covers two of the four draws, so half of the extents are clear enlargements.
        // The first case adds at most a quarter, which for a source extent under 4 means equal
        // size.
        switch (next(0, 3)) {
        case 0:
            return sourceExtent + next(0, sourceExtent / 4);
        case 1:
            return next(1, sourceExtent);
        default:
            return sourceExtent * next(1, 6) + next(0, sourceExtent);
        }
    };
    auto order = [&next] { return next(0, 1) == 0 ? RowOrder::TopDown : RowOrder::BottomUp; };
    using detail::StretchInstructions;
    // The destructor puts the ceiling back however the test is left, so later tests in the process
    // don't inherit a lower one.
    struct CeilingGuard {
        ~CeilingGuard() { detail::SetStretchInstructionCeiling(StretchInstructions::Avx512Vbmi); }
    } restore;
    for (StretchInstructions ceiling : { StretchInstructions::Portable, StretchInstructions::Ssse3,
             StretchInstructions::Avx2, StretchInstructions::Avx512Vbmi }) {
        detail::SetStretchInstructionCeiling(ceiling);
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(ceiling));
            SCOPED_TRACE(c.name);
            for (int trial = 0; trial < 60; ++trial) {
                const int targetWidth = next(1, 160);
                const int targetHeight = next(1, 9);
                Bitmap target(targetWidth, targetHeight, c.to, order());
                fillWithNoise(target);
                // Has to follow the noise, which fills whole rows and would overwrite the guards.
                testing_support::SetPaddingGuards(target);
                // Now and then the bitmap stretches itself, as the mirrored lens does.
                const bool itself = c.from == c.to && trial % 8 == 7;
                Bitmap other(next(1, 70), next(1, 9), c.from, order());
                fillWithNoise(other);
                // Taken after the noise and guards but before the stretch. It is the starting
                // point for the expected picture and, when the bitmap stretches itself, the source
                // the model reads.
                const Bitmap original = target.Clone();
                const Bitmap& reading = itself ? original : other;

                // Up to two pixels more than the bitmap has, from a start up to three before its
                // edge, so a block can overhang on either side.
                int sourceWidth = next(1, reading.Width() + 2);
                int sourceHeight = next(1, reading.Height() + 2);
                int sourceX = next(-3, reading.Width() - 1);
                int sourceY = next(-2, reading.Height() - 1);
                int width = extentFor(sourceWidth);
                int height = extentFor(sourceHeight);
                int x = next(-8, targetWidth / 2);
                int y = next(-3, targetHeight / 2);
                // A negative extent runs back from the given point.
                if (next(0, 3) == 0) {
                    // Moves the start to the far end so the block covers the same pixels: x 5 with
                    // width 12 becomes x 17 with width -12, still [5, 17).
                    x += width;
                    width = -width;
                }
                if (next(0, 3) == 0) {
                    y += height;
                    height = -height;
                }
                // The source is flipped along x only, so together with a negative width it also
                // tries the double flip that cancels out.
                if (next(0, 3) == 0) {
                    sourceX += sourceWidth;
                    sourceWidth = -sourceWidth;
                }
                const Point origin { next(-3, 3), next(-2, 2) };

                Surface surface(target);
                SetViewportOrgEx(surface, origin.x, origin.y, nullptr);
                const int clipKind = next(0, 2);
                if (clipKind == 1) {
                    // The ellipse and the slit cut out of the frame can split one row into several
                    // spans, each with its own start and end.
                    const Region frame = CreateRectRgn(1, 0, targetWidth - 1, targetHeight);
                    const Region hole = CreateEllipticRgn(targetWidth / 4, -2, targetWidth * 3 / 4, targetHeight + 2);
                    const Region slit = CreateRectRgn(targetWidth / 8, 1, targetWidth / 8 + 5, targetHeight - 1);
                    SelectObject(surface, Combine(Combine(frame, hole, RGN_DIFF), slit, RGN_DIFF));
                } else if (clipKind == 2) {
                    // Reaches past the target on all sides, so it trims corners rather than
                    // cutting holes.
                    SelectObject(surface, CreateEllipticRgn(-5, -1, targetWidth + 3, targetHeight + 1));
                }
                std::ostringstream block;
                block << "target " << targetWidth << "x" << targetHeight << ", source " << reading.Width() << "x"
                      << reading.Height() << (itself ? " (itself)" : "") << ", block " << x << "," << y << " " << width
                      << "x" << height << " from " << sourceX << "," << sourceY << " " << sourceWidth << "x"
                      << sourceHeight << ", origin " << origin.x << "," << origin.y << ", clip " << clipKind;
                SCOPED_TRACE(block.str());

                // Starts from the old pixels, so whatever the clip, the block or the source's edge
                // leaves out is expected to stay as it was.
                Bitmap expected = original.Clone();
                // The viewport origin moves the destination only, so it is added to x and y but
                // not to the source position.
                const auto columns = RuleRuns(x + origin.x, width, sourceX, sourceWidth, targetWidth, reading.Width());
                const auto rows = RuleRuns(y + origin.y, height, sourceY, sourceHeight, targetHeight, reading.Height());
                const int targetBytes = BytesPerPixel(c.to);
                for (int dy = 0; dy < targetHeight; ++dy)
                    for (int dx = 0; dx < targetWidth; ++dx) {
                        const auto xs = columns[static_cast<std::size_t>(dx)];
                        const auto ys = rows[static_cast<std::size_t>(dy)];
                        // Tested in device pixels, without the viewport origin. A surface with no
                        // clip lets each pixel through.
                        const bool inClip = !surface.Clip() || surface.Clip()->Contains({ dx, dy });
                        if (inClip && xs.first < xs.second && ys.first < ys.second)
                            RulePixel(
                                reading, xs, ys, c.to, c.rop == NOTSRCCOPY, expected.ScanLine(dy) + dx * targetBytes);
                    }

                // A self-stretch reads the live target while writing it, yet must match a model
                // that read the untouched copy.
                EXPECT_TRUE(StretchBlt(surface, x, y, width, height, itself ? target : other, sourceX, sourceY,
                    sourceWidth, sourceHeight, c.rop));
                for (int row = 0; row < targetHeight; ++row) {
                    const std::uint8_t* got = target.ScanLine(row);
                    const std::uint8_t* want = expected.ScanLine(row);
                    // Compares whole rows, not just the pixels the block covers, so a write past a
                    // block or clip edge is caught too.
                    const auto differs = std::mismatch(got, got + target.RowBytes(), want);
                    if (differs.first != got + target.RowBytes()) {
                        ADD_FAILURE() << "row " << row << " differs first at byte " << (differs.first - got) << " of "
                                      << target.RowBytes();
                        // One report per trial is enough; the traces above name the ceiling, the
                        // formats and the block to replay.
                        break;
                    }
                }
            }
        }
    }
}
