#include "raster/StretchInstructions.h"
#include "raster/StretchScratch.h"
#include "support/Pictures.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

using namespace lupix::raster;
using testing_support::FilledBitmap;
using testing_support::PositionBitmap;

namespace {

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
    EXPECT_EQ(SelectObject(surface, clip), COMPLEXREGION);
    DeleteObject(clip);
    SetViewportOrgEx(surface, -10, -20, nullptr);
    BitBlt(surface, 10, 20, 4, 3, source, 0, 0, SRCCOPY);
    EXPECT_EQ(Origins(target),
        "00 10 20 30\n"
        "01 .. .. 31\n"
        "02 12 22 32\n");
    EXPECT_EQ(surface.TakeDamage(), (Rect { 0, 0, 4, 3 }));
    EXPECT_EQ(surface.TakeDamage(), Rect {});
    SelectClipRgn(surface, nullptr);
    BitBlt(surface, 11, 21, 1, 1, source, 3, 2, SRCCOPY);
    EXPECT_EQ(Origins(target).substr(12, 11), "01 32 .. 31");
}

TEST(BitBlt, InvertsConvertsAndRefusesOtherOperations)
{
    Bitmap source(2, 1, PixelFormat::Bgrx32);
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

    Bitmap screen(2, 1, PixelFormat::Bgrx32);
    Surface screenSurface(screen);
    BitBlt(screenSurface, 0, 0, 2, 1, target, 0, 0, SRCCOPY);
    EXPECT_EQ(screen.ScanLine(0)[3], 0xFF) << "pixels written from another format are opaque";
    EXPECT_EQ(screen.PixelColor(0, 0), (ColorRef { 225, 235, 245 }));

    Bitmap indexed(1, 1, PixelFormat::Indexed8);
    indexed.MutableColorTable()[0] = { 1, 2, 3, 0 };
    BitBlt(surface, 0, 0, 1, 1, indexed, 0, 0, SRCCOPY);
    EXPECT_EQ(target.PixelColor(0, 0), (ColorRef { 3, 2, 1 }));

    const std::uint32_t patternCopy = 0x00F00021;
    EXPECT_FALSE(BitBlt(surface, 0, 0, 2, 1, source, 0, 0, patternCopy));
    EXPECT_EQ(target.PixelColor(0, 0), (ColorRef { 3, 2, 1 }));
}

TEST(BitBlt, InvertsWithinOneFormatAndLeavesTheFourthByte)
{
    for (const PixelFormat format : { PixelFormat::Bgrx32, PixelFormat::Bgr24, PixelFormat::Indexed8 }) {
        SCOPED_TRACE(static_cast<int>(format));
        const int bytes = BytesPerPixel(format);
        Bitmap source(5, 1, format);
        for (int i = 0; i < 5 * bytes; ++i)
            source.ScanLine(0)[i] = static_cast<std::uint8_t>(17 * i + 3);
        Bitmap target(5, 1, format);
        testing_support::SetPaddingGuards(target);
        Surface surface(target);
        EXPECT_TRUE(BitBlt(surface, 0, 0, 5, 1, source, 0, 0, NOTSRCCOPY));
        for (int i = 0; i < 5 * bytes; ++i) {
            const std::uint8_t in = source.ScanLine(0)[i];
            const bool fourthByte = bytes == 4 && i % 4 == 3;
            ASSERT_EQ(target.ScanLine(0)[i], fourthByte ? in : static_cast<std::uint8_t>(~in)) << "byte " << i;
        }
        EXPECT_TRUE(testing_support::PaddingGuardsIntact(target));
    }
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOldPixels)
{
    Bitmap bitmap = PositionBitmap(5, 2);
    Surface surface(bitmap);
    BitBlt(surface, 1, 0, 4, 2, bitmap, 0, 0, SRCCOPY);
    EXPECT_EQ(Origins(bitmap),
        "00 00 10 20 30\n"
        "01 01 11 21 31\n");
    BitBlt(surface, 0, 0, 4, 1, bitmap, 1, 1, SRCCOPY);
    EXPECT_EQ(Origins(bitmap),
        "01 11 21 31 30\n"
        "01 01 11 21 31\n");
}

TEST(StretchBlt, PicksAndCombinesSourcePixels)
{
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
        const Bitmap original = lens.Clone();
        Surface surface(lens);
        StretchBlt(surface, size, size, -size, -size, lens, 0, 0, size, size, SRCCOPY);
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
        bool ontoItself;
        RasterOperation rop;
    };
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
    StretchScratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source = PositionBitmap(64, 60, c.sourceFormat);
        Bitmap fresh
            = c.ontoItself ? PositionBitmap(64, 60, c.sourceFormat) : FilledBitmap(96, 80, kWhite, c.targetFormat);
        Bitmap kept
            = c.ontoItself ? PositionBitmap(64, 60, c.sourceFormat) : FilledBitmap(96, 80, kWhite, c.targetFormat);
        Surface freshSurface(fresh);
        Surface keptSurface(kept);
        ASSERT_TRUE(StretchBlt(freshSurface, c.x, c.y, c.width, c.height, c.ontoItself ? fresh : source, c.sourceX,
            c.sourceY, c.sourceWidth, c.sourceHeight, c.rop));
        ASSERT_TRUE(StretchBlt(keptSurface, c.x, c.y, c.width, c.height, c.ontoItself ? kept : source, c.sourceX,
            c.sourceY, c.sourceWidth, c.sourceHeight, c.rop, scratch));
        EXPECT_TRUE(testing_support::SamePixels(kept, fresh));
    }
}

TEST(StretchBlt, ClipsAndKeepsRowPadding)
{
    const Bitmap source = PositionBitmap(3, 3, PixelFormat::Bgr24, RowOrder::BottomUp);
    Bitmap target = FilledBitmap(6, 6, kWhite);
    testing_support::SetPaddingGuards(target);
    Surface surface(target);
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
        Bitmap turned(h, w, image.Format());
        Surface surface(turned);
        const Point clockwise[3] = { { h, 0 }, { h, w }, { 0, 0 } };
        PlgBlt(surface, clockwise, image, 0, 0, w, h, nullptr, 0, 0);
        image = std::move(turned);
    }
    EXPECT_TRUE(testing_support::SamePixels(image, original));
}

// A turn larger than the bands it is drawn in, cut by the target's edges and by a clip with a
// hole: every pixel inside both shows the source pixel the turn puts there, and every other
// keeps its white. The target is 32-bit, or 24-bit like the source, whose rows of 200 pixels
// have no spare bytes after their last pixel, and whose last pixel ends its memory on the
// sanitizer's first byte of a word, so that a read past it is caught.
TEST(PlgBlt, TurnsLargeBlocksPixelForPixelUnderAClip)
{
    constexpr int W = 200;
    constexpr int H = 150;
    constexpr std::size_t kBytes = 3 * W * H;
    static_assert(kBytes % 8 == 0);
    std::vector<std::uint8_t> memory(3 + kBytes);
    Bitmap source = Bitmap::OverMemory(W, H, PixelFormat::Bgr24, memory.data() + 3, kBytes);
    ASSERT_EQ(source.RowBytes(), std::size_t { 3 * W });
    const Bitmap positions = PositionBitmap(W, H);
    for (int y = 0; y < H; ++y)
        std::memcpy(source.ScanLine(y), positions.ScanLine(y), source.RowBytes());
    struct Case {
        const char* name;
        Point points[3];
        // The source pixel that destination pixel (X, Y) less the offset shows.
        Point (*from)(int X, int Y);
    };
    const Case cases[] = {
        { "clockwise", { { H, 0 }, { H, W }, { 0, 0 } },
            [](int X, int Y) {
                return Point { Y, H - 1 - X };
            } },
        { "counter-clockwise", { { 0, W }, { 0, 0 }, { H, W } },
            [](int X, int Y) {
                return Point { W - 1 - Y, X };
            } },
        { "half turn", { { W, H }, { 0, H }, { W, 0 } },
            [](int X, int Y) {
                return Point { W - 1 - X, H - 1 - Y };
            } },
    };
    const Point offset { 40, 10 };
    const Region clip = Combine(Region(Rect { 0, 0, 180, 220 }), Region(Rect { 30, 40, 60, 120 }), RGN_DIFF);
    for (const auto format : { PixelFormat::Bgrx32, PixelFormat::Bgr24 })
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << c.name << ", target of " << lupix::raster::BytesPerPixel(format) << " bytes a pixel");
            Bitmap target = FilledBitmap(180, 220, kWhite, format);
            Surface surface(target);
            SelectClipRgn(surface, &clip);
            Point points[3];
            for (int k = 0; k < 3; ++k)
                points[k] = { c.points[k].x + offset.x, c.points[k].y + offset.y };
            ASSERT_TRUE(PlgBlt(surface, points, source, 0, 0, W, H, nullptr, 0, 0));
            int wrong = 0;
            for (int Y = 0; Y < target.Height(); ++Y) {
                for (int X = 0; X < target.Width(); ++X) {
                    const Point at = c.from(X - offset.x, Y - offset.y);
                    const bool shown = clip.Contains({ X, Y }) && at.x >= 0 && at.x < W && at.y >= 0 && at.y < H;
                    const ColorRef expected = shown ? source.PixelColor(at.x, at.y) : kWhite;
                    wrong += target.PixelColor(X, Y) == expected ? 0 : 1;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
}

TEST(PlgBlt, RefusesMasksAndFlatParallelograms)
{
    const Bitmap source = PositionBitmap(3, 2);
    Bitmap target = FilledBitmap(3, 2, kWhite);
    Surface surface(target);
    const Point flat[3] = { { 0, 0 }, { 3, 0 }, { 6, 0 } };
    const Point plain[3] = { { 0, 0 }, { 3, 0 }, { 0, 2 } };
    const Point far[3] = { { INT32_MIN, INT32_MIN }, { INT32_MAX, INT32_MIN }, { INT32_MIN, INT32_MAX } };
    EXPECT_FALSE(PlgBlt(surface, flat, source, 0, 0, 3, 2, nullptr, 0, 0));
    EXPECT_FALSE(PlgBlt(surface, plain, source, 0, 0, 3, 2, &source, 0, 0));
    EXPECT_FALSE(PlgBlt(surface, plain, source, 0, 0, 0, 2, nullptr, 0, 0));
    EXPECT_EQ(Origins(target), ".. .. ..\n.. .. ..\n");
    // A parallelogram over the whole int range samples the block's middle everywhere.
    EXPECT_TRUE(PlgBlt(surface, far, source, 0, 0, 3, 2, nullptr, 0, 0));
    EXPECT_EQ(Origins(target), "11 11 11\n11 11 11\n");
}

// The three transfers that take a surface as source follow one rule: its origin moves the
// source position, and a position moved out of the int range cannot be addressed, so the
// transfer draws nothing and fails, whatever the raster operation.
TEST(SourceSurfaceTransfer, FailsWhenTheOriginMovesTheSourceOutOfTheIntRange)
{
    Bitmap source = PositionBitmap(3, 2, PixelFormat::Bgr24);
    Surface sourceSurface(source);
    using Call = bool (*)(Surface&, const Surface&, int sourceX, RasterOperation);
    const std::pair<const char*, Call> calls[] = {
        { "BitBlt",
            [](Surface& d, const Surface& s, int sx, RasterOperation rop) {
                return BitBlt(d, 0, 0, 3, 2, s, sx, 0, rop);
            } },
        { "StretchBlt",
            [](Surface& d, const Surface& s, int sx, RasterOperation rop) {
                return StretchBlt(d, 0, 0, 3, 2, s, sx, 0, 3, 2, rop);
            } },
        { "PlgBlt",
            [](Surface& d, const Surface& s, int sx, RasterOperation) {
                const Point plain[3] = { { 0, 0 }, { 3, 0 }, { 0, 2 } };
                return PlgBlt(d, plain, s, sx, 0, 3, 2, nullptr, 0, 0);
            } },
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        Bitmap target = FilledBitmap(4, 2, kWhite);
        Surface surface(target);
        // In range: the origin moves the source position, here back onto the bitmap's corner.
        SetViewportOrgEx(sourceSurface, -5, 0, nullptr);
        EXPECT_TRUE(call(surface, sourceSurface, 5, SRCCOPY));
        EXPECT_EQ(Origins(target),
            "00 10 20 ..\n"
            "01 11 21 ..\n");
        surface.TakeDamage();

        // Out of range either way: nothing is drawn, and the call says it failed.
        const Bitmap before = target.Clone();
        for (const auto& [origin, sourceX] : { std::pair { 1, INT32_MAX }, { -1, INT32_MIN }, { INT32_MAX, 1 } }) {
            SetViewportOrgEx(sourceSurface, origin, 0, nullptr);
            EXPECT_FALSE(call(surface, sourceSurface, sourceX, SRCCOPY)) << origin << " " << sourceX;
            EXPECT_FALSE(call(surface, sourceSurface, sourceX, NOTSRCCOPY)) << origin << " " << sourceX;
            EXPECT_TRUE(testing_support::SamePixels(target, before));
            EXPECT_TRUE(surface.TakeDamage().IsEmpty());
        }
    }
    // Without the origin the same positions are plain positions outside the bitmap: nothing to
    // draw, and no failure.
    SetViewportOrgEx(sourceSurface, 0, 0, nullptr);
    Bitmap target = FilledBitmap(4, 2, kWhite);
    Surface surface(target);
    EXPECT_TRUE(BitBlt(surface, 0, 0, 3, 2, sourceSurface, INT32_MAX, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(surface, 0, 0, 3, 2, sourceSurface, INT32_MAX, 0, 3, 2, SRCCOPY));
    EXPECT_EQ(Origins(target),
        ".. .. .. ..\n"
        ".. .. .. ..\n");
}

TEST(BitBlt, ConvertsEveryWidthBetween24And32Bits)
{
    // Row lengths around the conversion's block sizes, with inversion and guard bytes.
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        const Bitmap source = testing_support::TestSnapshot(width, 3, PixelFormat::Bgr24);
        Bitmap wide(width, 3, PixelFormat::Bgrx32);
        Surface wideSurface(wide);
        BitBlt(wideSurface, 0, 0, width, 3, source, 0, 0, NOTSRCCOPY);
        Bitmap narrow(width, 3, PixelFormat::Bgr24, RowOrder::BottomUp);
        testing_support::SetPaddingGuards(narrow);
        Surface narrowSurface(narrow);
        BitBlt(narrowSurface, 0, 0, width, 3, wide, 0, 0, NOTSRCCOPY);
        EXPECT_TRUE(testing_support::PaddingGuardsIntact(narrow));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                const ColorRef c = source.PixelColor(x, y);
                ASSERT_EQ(wide.PixelColor(x, y),
                    (ColorRef { static_cast<std::uint8_t>(~c.red), static_cast<std::uint8_t>(~c.green),
                        static_cast<std::uint8_t>(~c.blue) }));
                ASSERT_EQ(wide.ScanLine(y)[4 * x + 3], 0xFF);
                ASSERT_EQ(narrow.PixelColor(x, y), c);
            }
    }
}

namespace {

// The stretch rule along one axis, worked out for each device pixel d in [0, visible) on its
// own: the source pixels [first, last) that feed it, cut to [0, sourceLimit), or an empty run.
std::vector<std::pair<int, int>> RuleRuns(
    int origin, int extent, int sourceOrigin, int sourceExtent, int visible, int sourceLimit)
{
    const std::int64_t n = std::abs(std::int64_t { extent });
    const std::int64_t m = std::abs(std::int64_t { sourceExtent });
    const std::int64_t start = extent < 0 ? std::int64_t { origin } + extent : origin;
    const std::int64_t sourceStart = sourceExtent < 0 ? std::int64_t { sourceOrigin } + sourceExtent : sourceOrigin;
    const bool mirror = (extent < 0) != (sourceExtent < 0);
    std::vector<std::pair<int, int>> runs(static_cast<std::size_t>(visible), { 0, 0 });
    for (int d = 0; d < visible; ++d) {
        if (d < start || d >= start + n)
            continue;
        const std::int64_t i = mirror ? start + n - 1 - d : d - start;
        const std::int64_t first = n >= m ? (2 * i + 1) * m / (2 * n) : i * m / n;
        const std::int64_t last = n >= m ? first + 1 : (i + 1) * m / n;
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
    std::uint8_t value[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    for (int y = ys.first; y < ys.second; ++y)
        for (int x = xs.first; x < xs.second; ++x)
            for (int c = 0; c < sourceBytes; ++c)
                value[c] &= source.ScanLine(y)[x * sourceBytes + c];
    const int targetBytes = BytesPerPixel(to);
    for (int c = 0; c < targetBytes; ++c) {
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
    std::uint32_t state = 0x9E3779B9u;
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
                testing_support::SetPaddingGuards(target);
                // Now and then the bitmap stretches itself, as the mirrored lens does.
                const bool itself = c.from == c.to && trial % 8 == 7;
                Bitmap other(next(1, 70), next(1, 9), c.from, order());
                fillWithNoise(other);
                const Bitmap original = target.Clone();
                const Bitmap& reading = itself ? original : other;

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
                    x += width;
                    width = -width;
                }
                if (next(0, 3) == 0) {
                    y += height;
                    height = -height;
                }
                if (next(0, 3) == 0) {
                    sourceX += sourceWidth;
                    sourceWidth = -sourceWidth;
                }
                const Point origin { next(-3, 3), next(-2, 2) };

                Surface surface(target);
                SetViewportOrgEx(surface, origin.x, origin.y, nullptr);
                const int clipKind = next(0, 2);
                if (clipKind == 1) {
                    const Region frame = CreateRectRgn(1, 0, targetWidth - 1, targetHeight);
                    const Region hole = CreateEllipticRgn(targetWidth / 4, -2, targetWidth * 3 / 4, targetHeight + 2);
                    const Region slit = CreateRectRgn(targetWidth / 8, 1, targetWidth / 8 + 5, targetHeight - 1);
                    SelectObject(surface, Combine(Combine(frame, hole, RGN_DIFF), slit, RGN_DIFF));
                } else if (clipKind == 2) {
                    SelectObject(surface, CreateEllipticRgn(-5, -1, targetWidth + 3, targetHeight + 1));
                }
                std::ostringstream block;
                block << "target " << targetWidth << "x" << targetHeight << ", source " << reading.Width() << "x"
                      << reading.Height() << (itself ? " (itself)" : "") << ", block " << x << "," << y << " " << width
                      << "x" << height << " from " << sourceX << "," << sourceY << " " << sourceWidth << "x"
                      << sourceHeight << ", origin " << origin.x << "," << origin.y << ", clip " << clipKind;
                SCOPED_TRACE(block.str());

                Bitmap expected = original.Clone();
                const auto columns = RuleRuns(x + origin.x, width, sourceX, sourceWidth, targetWidth, reading.Width());
                const auto rows = RuleRuns(y + origin.y, height, sourceY, sourceHeight, targetHeight, reading.Height());
                const int targetBytes = BytesPerPixel(c.to);
                for (int dy = 0; dy < targetHeight; ++dy)
                    for (int dx = 0; dx < targetWidth; ++dx) {
                        const auto xs = columns[static_cast<std::size_t>(dx)];
                        const auto ys = rows[static_cast<std::size_t>(dy)];
                        const bool inClip = !surface.Clip() || surface.Clip()->Contains({ dx, dy });
                        if (inClip && xs.first < xs.second && ys.first < ys.second)
                            RulePixel(
                                reading, xs, ys, c.to, c.rop == NOTSRCCOPY, expected.ScanLine(dy) + dx * targetBytes);
                    }

                EXPECT_TRUE(StretchBlt(surface, x, y, width, height, itself ? target : other, sourceX, sourceY,
                    sourceWidth, sourceHeight, c.rop));
                for (int row = 0; row < targetHeight; ++row) {
                    const std::uint8_t* got = target.ScanLine(row);
                    const std::uint8_t* want = expected.ScanLine(row);
                    const auto differs = std::mismatch(got, got + target.RowBytes(), want);
                    if (differs.first != got + target.RowBytes()) {
                        ADD_FAILURE() << "row " << row << " differs first at byte " << (differs.first - got) << " of "
                                      << target.RowBytes();
                        break;
                    }
                }
            }
        }
    }
}
