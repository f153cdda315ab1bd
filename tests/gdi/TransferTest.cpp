/*
 * Checks the pixel transfers BitBlt, StretchBlt and PlgBlt on small bitmaps in memory. Most tests
 * copy from a bitmap whose pixels encode their own position into a white target, then compare the
 * target, written out as text by Origins, with a drawn expectation. What such a map cannot show,
 * such as inversion, format conversion, the fourth byte and row padding, is checked on colours,
 * raw bytes and guard bytes. Tables of cases give each case a fresh target, so no case sees the
 * pixels of another.
 */
#include "support/Pictures.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

using namespace gdi;
using testing_support::FilledBitmap;
using testing_support::PositionBitmap;

namespace {

// Marks untouched pixels. It cannot be taken for a copied position, because those have a blue of
// 7.
constexpr ColorRef kWhite { 255, 255, 255 };

// Each pixel as the position it came from in a PositionBitmap ("xy"), ".." where the
// destination kept its white, "??" for anything else.
std::string Origins(const Bitmap& bitmap)
{
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            ColorRef c = bitmap.PixelColor(x, y);
            if (x > 0)
                out += ' ';
            if (c == kWhite)
                out += "..";
            else if (c.blue == 7 && c.red < 10 && c.green < 10)
                out += { static_cast<char>('0' + c.red), static_cast<char>('0' + c.green) };
            else
                out += "??";
        }
        out += '\n';
    }
    return out;
}

} // namespace

TEST(BitBlt, CopiesOnlyWhatLiesInsideBothBitmapsAndTheClip)
{
    // In the left edge case, destination column -1 is cut off together with source column 0, so
    // column 0 shows "10". The INT32 extremes are there because sums such as x + width do not fit
    // in 32 bits; a wrapped sum could make a far block look as if it touched the bitmap.
    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY;
        const char* origins;
    };
    // Source: 3 x 2 position bitmap; destination: 5 x 3 white.
    const Case cases[] = {
        { "plain copy", 1, 1, 3, 2, 0, 0,
          ".. .. .. .. ..\n"
          ".. 00 10 20 ..\n"
          ".. 01 11 21 ..\n" },
        { "cut at the destination's left edge", -1, 0, 3, 2, 0, 0,
          "10 20 .. .. ..\n"
          "11 21 .. .. ..\n"
          ".. .. .. .. ..\n" },
        { "source reaching past the source's corner leaves pixels alone", 0, 0, 4, 3, 1, 1,
          "11 21 .. .. ..\n"
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n" },
        { "negative source position", 0, 0, 3, 3, -1, -1,
          ".. .. .. .. ..\n"
          ".. 00 10 .. ..\n"
          ".. 01 11 .. ..\n" },
        { "zero width draws nothing", 0, 0, 0, 2, 0, 0,
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n" },
        { "negative height draws nothing", 0, 2, 3, -2, 0, 0,
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n" },
        { "far outside", INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN,
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n" },
        { "huge block from a far source position", -5, -5, INT32_MAX, INT32_MAX, INT32_MIN, 0,
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n"
          ".. .. .. .. ..\n" },
    };
    const Bitmap source = PositionBitmap(3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap target = FilledBitmap(5, 3, kWhite);
        Surface surface(target);
        // Success is expected even where nothing is drawn: an empty or fully clipped block is not
        // a failure.
        EXPECT_TRUE(BitBlt(surface, c.x, c.y, c.width, c.height, source, c.sourceX, c.sourceY, SRCCOPY));
        EXPECT_EQ(Origins(target), c.origins);
    }
}

TEST(BitBlt, HonoursClipAndViewportOrigin)
{
    const Bitmap source = PositionBitmap(4, 3);
    Bitmap target = FilledBitmap(4, 3, kWhite);
    Surface surface(target);
    // The clip is in device pixels; the origin moves logical (10, 20) to device (0, 0).
    Region clip = Combine(CreateRectRgn(0, 0, 4, 3), CreateRectRgn(1, 1, 3, 2), RGN_DIFF);
    // The region is the whole bitmap minus pixels (1, 1) and (2, 1). A rectangle with a hole is no
    // longer a simple region, hence COMPLEXREGION.
    EXPECT_EQ(SelectObject(surface, clip), COMPLEXREGION);
    // The clip must still work in the copies below, so the surface may not depend on the caller's
    // region after selecting it.
    DeleteObject(clip);
    SetViewportOrgEx(surface, -10, -20, nullptr);
    BitBlt(surface, 10, 20, 4, 3, source, 0, 0, SRCCOPY);
    EXPECT_EQ(Origins(target),
              "00 10 20 30\n"
              "01 .. .. 31\n"
              "02 12 22 32\n");
    // Damage is one rectangle around all that was drawn, so it spans the hole too. Taking it also
    // resets it, which the second call shows.
    EXPECT_EQ(surface.TakeDamage(), (Rect { 0, 0, 4, 3 }));
    EXPECT_EQ(surface.TakeDamage(), Rect {});
    SelectClipRgn(surface, nullptr);
    BitBlt(surface, 11, 21, 1, 1, source, 3, 2, SRCCOPY);
    // A printed row has 4 x 2 digits, 3 spaces and a newline, 12 characters, so the second row
    // starts at 12. Logical (11, 21) is device (1, 1), now "32" with the clip gone, while (2, 1)
    // stays white.
    EXPECT_EQ(Origins(target).substr(12, 11), "01 32 .. 31");
}

TEST(BitBlt, InvertsConvertsAndRefusesOtherOperations)
{
    Bitmap source(2, 1, PixelFormat::Bgrx32);
    // Bytes lie in the order blue, green, red, so inversion gives 245, 235 and 225, which ColorRef
    // lists red first. The second pixel is left at zero and turns white.
    source.ScanLine(0)[0] = 10;
    source.ScanLine(0)[1] = 20;
    source.ScanLine(0)[2] = 30;
    source.ScanLine(0)[3] = 0x00;
    Bitmap target(2, 1, PixelFormat::Bgr24);
    testing_support::SetPaddingGuards(target);
    Surface surface(target);
    EXPECT_TRUE(BitBlt(surface, 0, 0, 2, 1, source, 0, 0, NOTSRCCOPY));
    EXPECT_EQ(target.PixelColor(0, 0), (ColorRef { 225, 235, 245 }));
    EXPECT_EQ(target.PixelColor(1, 0), (ColorRef { 255, 255, 255 }));
    EXPECT_TRUE(testing_support::PaddingGuardsIntact(target));

    // The 24-bit source has no fourth byte to copy, so the transfer must supply 0xFF itself.
    Bitmap screen(2, 1, PixelFormat::Bgrx32);
    Surface screenSurface(screen);
    BitBlt(screenSurface, 0, 0, 2, 1, target, 0, 0, SRCCOPY);
    EXPECT_EQ(screen.ScanLine(0)[3], 0xFF) << "pixels written from another format are opaque";
    EXPECT_EQ(screen.PixelColor(0, 0), (ColorRef { 225, 235, 245 }));

    Bitmap indexed(1, 1, PixelFormat::Indexed8);
    // A colour table entry also starts with blue, so { 1, 2, 3, 0 } reads back as red 3, green 2,
    // blue 1. The bitmap's one pixel is index 0.
    indexed.MutableColorTable()[0] = { 1, 2, 3, 0 };
    BitBlt(surface, 0, 0, 1, 1, indexed, 0, 0, SRCCOPY);
    EXPECT_EQ(target.PixelColor(0, 0), (ColorRef { 3, 2, 1 }));

    const std::uint32_t patternCopy = 0x00F00021;
    // An operation that is neither of the two copies is refused, and the check after it shows that
    // the target keeps its earlier pixel.
    EXPECT_FALSE(BitBlt(surface, 0, 0, 2, 1, source, 0, 0, patternCopy));
    EXPECT_EQ(target.PixelColor(0, 0), (ColorRef { 3, 2, 1 }));
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOldPixels)
{
    Bitmap bitmap = PositionBitmap(5, 2);
    Surface surface(bitmap);
    // Source and destination share all but one column. A plain left-to-right copy would read
    // pixels it had just written and fill the row with "00".
    BitBlt(surface, 1, 0, 4, 2, bitmap, 0, 0, SRCCOPY);
    EXPECT_EQ(Origins(bitmap),
              "00 00 10 20 30\n"
              "01 01 11 21 31\n");
    // Starts from the result above: columns 1 to 4 of the second row, "01 11 21 31", move to the
    // start of the first, whose last pixel stays "30".
    BitBlt(surface, 0, 0, 4, 1, bitmap, 1, 1, SRCCOPY);
    EXPECT_EQ(Origins(bitmap),
              "01 11 21 31 30\n"
              "01 01 11 21 31\n");
}

TEST(StretchBlt, PicksAndCombinesSourcePixels)
{
    // A destination column takes the source pixel under its centre. From 3 to 8, column 2 gives
    // 2.5 x 3 / 8 = 0.94, pixel 0, and column 3 gives 1.31, pixel 1. A negative width extends to
    // the left of its start, so x 8 with width -8 covers columns 0 to 7 in reverse. Source pixels
    // outside the bitmap leave their destination alone but still take up their share of the width.
    struct Case {
        const char* name;
        int x, width, sourceX, sourceWidth;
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
    const Bitmap source = PositionBitmap(4, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap target = FilledBitmap(8, 1, kWhite);
        Surface surface(target);
        EXPECT_TRUE(StretchBlt(surface, c.x, 0, c.width, 1, source, c.sourceX, 0, c.sourceWidth, 1, SRCCOPY));
        EXPECT_EQ(Origins(target), c.origins);
    }
}

TEST(StretchBlt, ReducingAndsTheDroppedPixelsIntoTheKeptOnes)
{
    // 5 x 3 of bytes reduced to 2 x 1: columns [0, 2) and [2, 5), all three rows.
    Bitmap source(5, 3, PixelFormat::Indexed8);
    // Each column has one byte with a single cleared bit, a different bit each time, so the result
    // tells which columns were combined. Columns 0 and 1 give 0xFE & 0xF7 = 0xF6; columns 2 to 4
    // give 0xEF & 0x7F & 0xBF = 0x2F.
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
    // Sets the red byte of the last pixel. Red becomes 0xF0 & 0x30 = 0x30 and then 0xCF inverted;
    // inverting before combining would give 0x0F, so the order of the two steps is tested too.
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
        // The transfer overwrites its own source, so the comparison needs a copy made beforehand.
        const Bitmap original = lens.Clone();
        Surface surface(lens);
        // Both negative extents start at the far corner and cover exactly the source's pixels,
        // which amounts to a half turn. Odd sizes have a middle row and column that map onto
        // themselves.
        StretchBlt(surface, size, size, -size, -size, lens, 0, 0, size, size, SRCCOPY);
        // The flag ends both loops at the first wrong pixel, so a size reports one failure instead
        // of up to 201 x 201.
        bool exact = true;
        for (int y = 0; y < size && exact; ++y)
            for (int x = 0; x < size && exact; ++x)
                exact = lens.PixelColor(x, y) == original.PixelColor(size - 1 - x, size - 1 - y);
        EXPECT_TRUE(exact);
    }
}

TEST(StretchBlt, ClipsAndKeepsRowPadding)
{
    // The source stores its rows bottom first, yet the expected map is upright: row order is a
    // matter of storage and must not flip the picture.
    const Bitmap source = PositionBitmap(3, 3, PixelFormat::Bgr24, RowOrder::BottomUp);
    Bitmap target = FilledBitmap(6, 6, kWhite);
    testing_support::SetPaddingGuards(target);
    Surface surface(target);
    // At this size the ellipse leaves out just the four corner pixels, which therefore stay white.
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

TEST(PlgBlt, TurnsExactlyAndCutsAtTheEdges)
{
    // Source 3 x 2 (W = 3, H = 2).
    struct Case {
        const char* name;
        // Where the source's upper-left, upper-right and lower-left corners land, as edges rather
        // than pixel centres. In the clockwise turn the upper-left corner goes to (2, 0), the
        // target's right edge, so source pixel "00" fills column 1 of the top row.
        Point points[3];
        int width, height;
        const char* origins;
    };
    const Case cases[] = {
        { "quarter turn clockwise", { { 2, 0 }, { 2, 3 }, { 0, 0 } }, 2, 3,
          "01 00\n"
          "11 10\n"
          "21 20\n" },
        { "quarter turn counter-clockwise", { { 0, 3 }, { 0, 0 }, { 2, 3 } }, 2, 3,
          "20 21\n"
          "10 11\n"
          "00 01\n" },
        { "half turn", { { 3, 2 }, { 0, 2 }, { 3, 0 } }, 3, 2,
          "21 11 01\n"
          "20 10 00\n" },
        { "doubling", { { 0, 0 }, { 6, 0 }, { 0, 4 } }, 6, 4,
          "00 00 10 10 20 20\n"
          "00 00 10 10 20 20\n"
          "01 01 11 11 21 21\n"
          "01 01 11 11 21 21\n" },
        { "shifted partly outside", { { -1, -1 }, { 2, -1 }, { -1, 1 } }, 3, 2,
          "11 21 ..\n"
          ".. .. ..\n" },
    };
    const Bitmap source = PositionBitmap(3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap target = FilledBitmap(c.width, c.height, kWhite);
        Surface surface(target);
        EXPECT_TRUE(PlgBlt(surface, c.points, source, 0, 0, 3, 2, nullptr, 0, 0));
        EXPECT_EQ(Origins(target), c.origins);
    }
}

TEST(PlgBlt, FourQuarterTurnsGiveTheBitmapBack)
{
    Bitmap image = PositionBitmap(5, 3, PixelFormat::Bgrx32);
    const Bitmap original = image.Clone();
    for (int turn = 0; turn < 4; ++turn) {
        const int w = image.Width();
        const int h = image.Height();
        // Width and height swap on each turn, from 5 x 3 to 3 x 5 and back, so after four turns
        // the size matches the original again.
        Bitmap turned(h, w, image.Format());
        Surface surface(turned);
        const Point clockwise[3] = { { h, 0 }, { h, w }, { 0, 0 } };
        PlgBlt(surface, clockwise, image, 0, 0, w, h, nullptr, 0, 0);
        // The moved-from bitmap and its surface end with this pass; the next one reads the new
        // width and height from `image`.
        image = std::move(turned);
    }
    EXPECT_TRUE(testing_support::SamePixels(image, original));
}

TEST(PlgBlt, RefusesMasksAndFlatParallelograms)
{
    const Bitmap source = PositionBitmap(3, 2);
    Bitmap target = FilledBitmap(3, 2, kWhite);
    Surface surface(target);
    // All three corners lie on one line, so the shape has no area and no target pixel can be
    // traced back to a source pixel.
    const Point flat[3] = { { 0, 0 }, { 3, 0 }, { 6, 0 } };
    const Point plain[3] = { { 0, 0 }, { 3, 0 }, { 0, 2 } };
    // The edges are 2^32 - 1 long, more than a 32-bit int holds. Seen from there, the target lies
    // halfway along both: 3 x 0.5 = 1.5 is column 1, and 2 x 0.5, just over 1, is row 1, hence
    // "11".
    const Point far[3] = { { INT32_MIN, INT32_MIN }, { INT32_MAX, INT32_MIN }, { INT32_MIN, INT32_MAX } };
    EXPECT_FALSE(PlgBlt(surface, flat, source, 0, 0, 3, 2, nullptr, 0, 0));
    EXPECT_FALSE(PlgBlt(surface, plain, source, 0, 0, 3, 2, &source, 0, 0));
    // An empty source block is refused here, whereas StretchBlt accepts a zero source width and
    // draws nothing.
    EXPECT_FALSE(PlgBlt(surface, plain, source, 0, 0, 0, 2, nullptr, 0, 0));
    EXPECT_EQ(Origins(target), ".. .. ..\n.. .. ..\n");
    // A parallelogram over the whole int range samples the block's middle everywhere.
    EXPECT_TRUE(PlgBlt(surface, far, source, 0, 0, 3, 2, nullptr, 0, 0));
    EXPECT_EQ(Origins(target), "11 11 11\n11 11 11\n");
}

TEST(BitBlt, ConvertsEveryWidthBetween24And32Bits)
{
    // Row lengths around the conversion's block sizes, with inversion and guard bytes.
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        const Bitmap source = testing_support::TestSnapshot(width, 3, PixelFormat::Bgr24);
        Bitmap wide(width, 3, PixelFormat::Bgrx32);
        Surface wideSurface(wide);
        // Inverted on the way to 32 bits and again on the way back, so the narrow bitmap must
        // equal the source and the wide one its complement.
        BitBlt(wideSurface, 0, 0, width, 3, source, 0, 0, NOTSRCCOPY);
        Bitmap narrow(width, 3, PixelFormat::Bgr24, RowOrder::BottomUp);
        testing_support::SetPaddingGuards(narrow);
        Surface narrowSurface(narrow);
        BitBlt(narrowSurface, 0, 0, width, 3, wide, 0, 0, NOTSRCCOPY);
        EXPECT_TRUE(testing_support::PaddingGuardsIntact(narrow));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                const ColorRef c = source.PixelColor(x, y);
                // The casts bring the result of ~, which is an int, back to a byte; a braced
                // ColorRef takes no narrowing.
                ASSERT_EQ(wide.PixelColor(x, y), (ColorRef { static_cast<std::uint8_t>(~c.red), static_cast<std::uint8_t>(~c.green),
                                                             static_cast<std::uint8_t>(~c.blue) }));
                // The fourth byte is opaque although the copy inverts: inversion applies to the
                // three colour channels.
                ASSERT_EQ(wide.ScanLine(y)[4 * x + 3], 0xFF);
                ASSERT_EQ(narrow.PixelColor(x, y), c);
            }
    }
}
