/*
 * Checks PlgBlt by mapping a block whose pixels tell their own source position onto quarter turns,
 * half turns and scaled or shifted copies, and reading back which source pixel landed where.
 * PositionBitmap makes such a block and Origins prints a small target as pairs of source x and y,
 * with \"..\" for pixels that kept their white. The three points are the places of the block's
 * upper-left, upper-right and lower-left corners, in that order. The large turn is compared pixel
 * by pixel with a formula instead of a picture.
 */
#include "TransferPictures.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

using namespace lupix::raster;
using testing_support::FilledBitmap;
using testing_support::kWhite;
using testing_support::Origins;
using testing_support::PositionBitmap;

TEST(PlgBlt, TurnsExactlyAndCutsAtTheEdges)
{
    // Source 3 x 2 (W = 3, H = 2).
    struct Case {
        const char* name;
        Point points[3];
        int width, height;
        const char* origins;
    };
    // In the clockwise turn the source's upper-left corner goes to (2, 0) and its top edge runs
    // down to (2, 3), so 00 stands at the top right with 10 and 20 below it. In the shifted case
    // target pixel (0, 0) lies one pixel right and down inside the block and shows 11.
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
    // A separate copy is needed because image is replaced after each turn.
    const Bitmap original = image.Clone();
    for (int turn = 0; turn < 4; ++turn) {
        const int w = image.Width();
        const int h = image.Height();
        // Width and height trade places with each turn, 5 x 3 to 3 x 5 and back, so the size is
        // read afresh every time.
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
    // The block starts 3 bytes into the buffer, so its last pixel takes bytes 90000 to 90002, the
    // first three of an eight-byte word. Reading that pixel as four bytes would touch byte 90003,
    // one past the end.
    std::vector<std::uint8_t> memory(3 + kBytes);
    Bitmap source = Bitmap::OverMemory(W, H, PixelFormat::Bgr24, memory.data() + 3, kBytes);
    // The buffer has room for 600 bytes a row and no more, so padded rows would not fit.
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
    // The first rectangle is the whole target. The hole covers columns 30 to 59 and so straddles
    // the block's left edge at 40, while the blocks, 150 or 200 wide, run past the target's right
    // edge at 180.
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
            // Counting gives one failure per case instead of up to 39600 messages.
            int wrong = 0;
            for (int Y = 0; Y < target.Height(); ++Y) {
                for (int X = 0; X < target.Width(); ++X) {
                    const Point at = c.from(X - offset.x, Y - offset.y);
                    // The range check has to come before PixelColor, because the formula gives
                    // negative or too large positions around the block.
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
    // The three points lie on one line, so the parallelogram has no area and no inverse mapping to
    // the source.
    const Point flat[3] = { { 0, 0 }, { 3, 0 }, { 6, 0 } };
    const Point plain[3] = { { 0, 0 }, { 3, 0 }, { 0, 2 } };
    struct Case {
        const char* name;
        const Point* points;
        int sourceWidth;
        const Bitmap* mask;
    };
    // The mask and the empty block use the plain points, which would draw a full copy, so each of
    // these cases has a single reason to be refused. All cases share one target, which must still
    // be white after each of them.
    const Case refused[] = {
        { "flat parallelogram", flat, 3, nullptr },
        { "with a mask", plain, 3, &source },
        { "empty source block", plain, 0, nullptr },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PlgBlt(surface, c.points, source, 0, 0, c.sourceWidth, 2, c.mask, 0, 0));
        EXPECT_EQ(Origins(target), ".. .. ..\n.. .. ..\n");
    }
    // A parallelogram over the whole int range samples the block's middle everywhere.
    const Point far[3] = { { INT32_MIN, INT32_MIN }, { INT32_MAX, INT32_MIN }, { INT32_MIN, INT32_MAX } };
    // The target sits half way along both sides: half of 3 columns is 1.5, in column 1, and half
    // of 2 rows comes out just over 1, in row 1, because the sides are 4294967295 long and not
    // 4294967296.
    EXPECT_TRUE(PlgBlt(surface, far, source, 0, 0, 3, 2, nullptr, 0, 0));
    EXPECT_EQ(Origins(target), "11 11 11\n11 11 11\n");
}
