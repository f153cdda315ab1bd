#include "TransferPictures.h"
#include "support/Pictures.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace lupix::raster;
using testing_support::FilledBitmap;
using testing_support::kWhite;
using testing_support::Origins;
using testing_support::PositionBitmap;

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
