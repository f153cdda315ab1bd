/*
 * Checks greying, turning, grid drawing, shape outlines, bitmap copying and dimming against
 * expected pixels. A test typically makes a bitmap with a helper, calls the function under test,
 * and compares the result with a table, a text picture or a slower way of drawing the same thing.
 * PositionBitmap gives pixels whose colour tells where they came from, so a turn can be traced
 * back pixel by pixel. Turns that are given no transfer of their own depend on the ScopedTransfer
 * in force. Later tests pass one scratch or one set of masks through calls of differing sizes, to
 * show that nothing of an earlier call remains.
 */
#include "imaging/ImageOperations.h"
#include "imaging/DrawingObjects.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

using namespace lupix::imaging;
using lupix::raster::Bitmap;
using lupix::raster::ColorRef;
using lupix::raster::PixelFormat;
using testing_support::BlackWhitePicture;
using testing_support::FilledBitmap;
using testing_support::PositionBitmap;

namespace {

// The background of the drawing tests. A pixel that differs from it counts as drawn on, which is
// how the grid test finds its lines.
constexpr ColorRef kWhite { 255, 255, 255 };

// Where each pixel of a turned PositionBitmap came from.
lupix::raster::Point OriginOf(const Bitmap& bitmap, int x, int y)
{
    // Red holds the column and green the row, one byte each, so a traced bitmap may be at most 256
    // pixels wide and high before two columns or rows look alike.
    ColorRef c = bitmap.PixelColor(x, y);
    return { c.red, c.green };
}

} // namespace

// The expected greys follow (27 * blue + 53 * green + 10 * red) / 90 with the fraction dropped.
// The weights add up to 90, so white stays 255. Pure blue gives 6885 / 90 = 76.5, hence 76, and
// the mixed case gives (270 + 1060 + 300) / 90 = 18.1, hence 18.
TEST(GrayPixel, WeighsBlue27Green53Red10)
{
    struct Case {
        const char* name;
        std::uint8_t blue, green, red;
        int expected;
    };
    const Case cases[] = {
        { "blue weighs 27", 255, 0, 0, 76 },
        { "green weighs 53", 0, 255, 0, 150 },
        { "red weighs 10", 0, 0, 255, 28 },
        { "division truncates", 10, 20, 30, 18 },
        { "white stays white", 255, 255, 255, 255 },
        { "black stays black", 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t pixel[3] = { c.blue, c.green, c.red };
        // The grey is both returned and written over the three bytes, so the pixel has to be laid
        // out anew for each case.
        EXPECT_EQ(GrayPixel(pixel), c.expected);
        EXPECT_EQ(pixel[0], c.expected);
        EXPECT_EQ(pixel[1], c.expected);
        EXPECT_EQ(pixel[2], c.expected);
    }
}

// A bitmap's rows are greyed several pixels at a time where the machine can: every pixel must
// still get the grey GrayPixel gives it, whatever its place in the row and its bytes (the
// extremes, where the weighted sum is largest, included), and the row padding stays.
TEST(GrayscaleBitmap, GivesEachPixelTheGreyOfGrayPixel)
{
    std::mt19937 random(90);
    // Widths one below, on and one above 8, 16 and 24 are where a loop taking 8 pixels at a time
    // would change from whole groups to a remainder; width 1 has no whole group at all.
    for (int width : { 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 40, 333 }) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        Bitmap bitmap(width, 3, PixelFormat::Bgr24);
        for (int y = 0; y < bitmap.Height(); ++y) {
            std::uint8_t* row = bitmap.ScanLine(y);
            // Row 0 is white, which gives the largest weighted sum, 90 * 255 = 22950. Row 1 is
            // random. Row 2 cycles through 0, 42 and so on to 252; a cycle of 7 bytes does not
            // line up with 3-byte pixels, so neighbouring pixels differ.
            for (int k = 0; k < 3 * width; ++k)
                row[k] = y == 0 ? std::uint8_t { 255 } : static_cast<std::uint8_t>(y == 1 ? random() : k % 7 * 42);
        }
        testing_support::SetPaddingGuards(bitmap);
        // The copy has to be taken before the call below, as it supplies the coloured pixels for
        // the pixel-by-pixel answer.
        Bitmap expected = bitmap.Clone();
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < width; ++x)
                GrayPixel(expected.ScanLine(y) + 3 * x);
        GrayscaleBitmap(bitmap);
        EXPECT_TRUE(testing_support::SamePixels(bitmap, expected));
        EXPECT_TRUE(testing_support::PaddingGuardsIntact(bitmap));
    }
}

// The colour 30, 20, 10 comes to 18, as in the mixed case of the GrayPixel test. Bottom-up storage
// covers rows that lie in memory in reverse order.
TEST(GrayscaleBitmap, GreysEveryPixelAndNothingElse)
{
    Bitmap bitmap = FilledBitmap(3, 2, { 30, 20, 10 }, PixelFormat::Bgr24, lupix::raster::RowOrder::BottomUp);
    testing_support::SetPaddingGuards(bitmap);
    GrayscaleBitmap(bitmap);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bitmap.PixelColor(x, y), (ColorRef { 18, 18, 18 }));
    EXPECT_TRUE(testing_support::PaddingGuardsIntact(bitmap));

    // An 8-bit bitmap holds indices, not colours. Averaging them would pick unrelated table
    // entries, so the call is expected to leave the bitmap as it is.
    Bitmap indexed = PositionBitmap(3, 2, PixelFormat::Indexed8);
    const Bitmap before = indexed.Clone();
    GrayscaleBitmap(indexed);
    EXPECT_TRUE(testing_support::SamePixels(indexed, before));
}

TEST(RotateBitmap, TurnsAsTheModeSays)
{
    // Turning needs the transfer switched on; with it off RotateBitmap merely copies, as the next
    // test shows. The object has to live until the last turn here.
    ScopedTransfer transfer(true);
    const Bitmap original = PositionBitmap(200, 150);
    struct Case {
        std::uint8_t mode;
        int width, height;
        // Source position shown at destination (x, y) of a W x H source.
        lupix::raster::Point (*expected)(int x, int y, int w, int h);
    };
    // Modes come in pairs with the same result: 1 and 6 turn clockwise, 2 and 5 by half a turn, 3
    // and 4 counter-clockwise.
    const Case cases[] = {
        { 0, 200, 150,
            [](int x, int y, int, int) {
                return lupix::raster::Point { x, y };
            } },
        { 1, 150, 200,
            [](int x, int y, int, int h) {
                // With h = 150 the top right pixel (149, 0) shows source (0, 150 - 1 - 149) = (0,
                // 0), and going down that column walks along the source's top row.
                return lupix::raster::Point { y, h - 1 - x };
            } },
        { 6, 150, 200,
            [](int x, int y, int, int h) {
                return lupix::raster::Point { y, h - 1 - x };
            } },
        { 2, 200, 150,
            [](int x, int y, int w, int h) {
                return lupix::raster::Point { w - 1 - x, h - 1 - y };
            } },
        { 5, 200, 150,
            [](int x, int y, int w, int h) {
                return lupix::raster::Point { w - 1 - x, h - 1 - y };
            } },
        { 3, 150, 200,
            [](int x, int y, int w, int) {
                // With w = 200 the bottom left pixel (0, 199) shows source (200 - 1 - 199, 0) =
                // (0, 0), and going up that column walks along the source's top row.
                return lupix::raster::Point { w - 1 - y, x };
            } },
        { 4, 150, 200,
            [](int x, int y, int w, int) {
                return lupix::raster::Point { w - 1 - y, x };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Bitmap image = original.Clone();
        // Source and target are the same object, so the turn must not overwrite pixels it has
        // still to read, and the object itself takes on the new size.
        RotateBitmap(image, image, c.mode);
        ASSERT_EQ(image.Width(), c.width);
        ASSERT_EQ(image.Height(), c.height);
        // One flag stands for all 30000 pixels: the loops stop at the first difference, and a
        // failure is reported once per mode.
        bool exact = true;
        for (int y = 0; y < c.height && exact; ++y)
            for (int x = 0; x < c.width && exact; ++x)
                exact = OriginOf(image, x, y) == c.expected(x, y, 200, 150);
        EXPECT_TRUE(exact);
    }
    // Mode 1 puts the former top row in the right-hand column, read top to bottom; mode 4 in
    // the left-hand column, read bottom to top.
    Bitmap clockwise = original.Clone();
    RotateBitmap(clockwise, clockwise, 1);
    EXPECT_EQ(OriginOf(clockwise, 149, 0), (lupix::raster::Point { 0, 0 }));
    EXPECT_EQ(OriginOf(clockwise, 149, 199), (lupix::raster::Point { 199, 0 }));
    Bitmap counter = original.Clone();
    RotateBitmap(counter, counter, 4);
    EXPECT_EQ(OriginOf(counter, 0, 199), (lupix::raster::Point { 0, 0 }));
    EXPECT_EQ(OriginOf(counter, 0, 0), (lupix::raster::Point { 199, 0 }));
}

// With the transfer off, modes 1 and 4 give a plain copy; with it on, mode 0 does. Either way the
// target takes over the size and format of the source, whatever it was before.
TEST(RotateBitmap, CopiesWithoutTheTransferOrForModeZero)
{
    const Bitmap original = PositionBitmap(7, 3, PixelFormat::Indexed8);
    {
        ScopedTransfer transfer(false);
        Bitmap image = original.Clone();
        RotateBitmap(image, image, 1);
        EXPECT_TRUE(testing_support::SamePixels(image, original));
        Bitmap other(1, 1);
        RotateBitmap(original, other, 4);
        EXPECT_TRUE(testing_support::SamePixels(other, original));
    }
    ScopedTransfer transfer(true);
    Bitmap copy(2, 2, PixelFormat::Bgr24);
    RotateBitmap(original, copy, 0);
    EXPECT_EQ(copy.Format(), PixelFormat::Indexed8);
    EXPECT_TRUE(testing_support::SamePixels(copy, original));
    Bitmap turned(1, 1);
    RotateBitmap(original, turned, 1);
    EXPECT_EQ(turned.Format(), PixelFormat::Indexed8);
    EXPECT_EQ(turned.Width(), 3);
    // A clockwise turn sends source (0, 0) to column h - 1 = 2 of row 0. The raw bytes are
    // compared, so the index itself has to survive the turn.
    EXPECT_EQ(turned.ScanLine(0)[2], original.ScanLine(0)[0]);
}

TEST(DrawGrid, LinesFallOnTheCellEdges)
{
    struct Case {
        const char* name;
        std::uint16_t lensSize;
        std::uint8_t zoomNum, zoomDen;
        std::set<int> lines;
    };
    std::set<int> everyFourth;
    for (int d = 0; d < 200; d += 4)
        everyFourth.insert(d);
    std::set<int> zoom8;
    for (int i = 0; i <= 37; ++i)
        zoom8.insert(lupix::raster::MulDiv(i, 300, 38));
    const Case cases[] = {
        { "200 at zoom 4: every 4 pixels", 200, 4, 1, everyFourth },
        { "300 at zoom 8: divisor 38", 300, 8, 1, zoom8 },
        { "zoom 3: no grid", 200, 3, 1, {} },
        { "zoom 1.5: no grid", 200, 3, 2, {} },
        { "zoom 0.25: no grid", 200, 1, 4, {} },
    };
    EXPECT_EQ(zoom8.count(39), 1u);
    EXPECT_EQ(*zoom8.rbegin(), 292);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap lens = FilledBitmap(c.lensSize, c.lensSize, kWhite);
        const int divisor = static_cast<int>(lupix::raster::RoundHalfEven(c.lensSize + 1, c.zoomNum));
        DrawGrid(lens, divisor, c.lensSize, c.zoomNum, c.zoomDen);
        // Row 1 and column 1 lie on no line unless 1 is one: read the lines off them.
        std::set<int> columns;
        std::set<int> rows;
        for (int i = 0; i < c.lensSize; ++i) {
            // Sampled one pixel in from the edge, since row 0 and column 0 are lines themselves:
            // along row 0 the gaps are inverted and the crossings are back to white.
            if (lens.PixelColor(i, 1) != kWhite)
                columns.insert(i);
            if (lens.PixelColor(1, i) != kWhite)
                rows.insert(i);
        }
        EXPECT_EQ(columns, c.lines);
        EXPECT_EQ(rows, c.lines);
        EXPECT_EQ(lens.PixelColor(0, 0), kWhite) << "crossings are inverted twice";
        const int last = c.lensSize - 1;
        EXPECT_EQ(lens.PixelColor(0, last), kWhite) << "lines leave out their end point";
        EXPECT_EQ(lens.PixelColor(last, 0), kWhite);
    }
}

TEST(Diamond, RegionAndOutline)
{
    EXPECT_EQ(testing_support::Picture(CreateDiamondRgn(3, 3, 3), { 0, 0, 7, 7 }),
        "..#....\n"
        ".###...\n"
        "#####..\n"
        "#####..\n"
        ".###...\n"
        "..#....\n"
        ".......\n");
    // x1 + x2 odd: the top and bottom corners sit at the truncated midpoint 3, so the
    // diamond leans left.
    Bitmap bitmap = FilledBitmap(8, 7, kWhite);
    lupix::raster::Surface surface(bitmap);
    // The null brush paints nothing, so the inside of the outline shows the untouched white
    // background.
    lupix::raster::SelectObject(surface, lupix::raster::GetStockObject(lupix::raster::NULL_BRUSH));
    DrawDiamond(surface, 0, 0, 7, 6);
    EXPECT_EQ(BlackWhitePicture(bitmap),
        "..##....\n"
        ".#..#...\n"
        "#....#..\n"
        "#....#..\n"
        ".#..#...\n"
        "..##....\n"
        "........\n");
}

// In an 8 x 8 box the square's outline runs along columns and rows 0 and 6, while the circle and
// the rounded square keep within 1 to 5. Shape 4 has no outline: nothing is drawn, and pen and
// brush must still be in place.
TEST(DrawShapeOutline, DrawsEachShapeAndPutsPenAndBrushBack)
{
    struct Case {
        std::uint8_t shape;
        const char* picture;
    };
    const Case cases[] = {
        { kSquare,
            "#######.\n"
            "#.....#.\n"
            "#.....#.\n"
            "#.....#.\n"
            "#.....#.\n"
            "#.....#.\n"
            "#######.\n"
            "........\n" },
        { kCircle,
            "........\n"
            "..###...\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#...#..\n"
            "..###...\n"
            "........\n"
            "........\n" },
        // A 20 x 20 corner on a 5 x 5 box rounds it into a circle.
        { kRoundSquare,
            "........\n"
            "..###...\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#...#..\n"
            "..###...\n"
            "........\n"
            "........\n" },
        { 4,
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n" },
    };
    // Two colours that appear in none of the expected pictures. If either were not selected again,
    // later drawing on the same surface would come out different.
    const lupix::raster::Pen red { lupix::raster::Pen::Style::Solid, { 255, 0, 0 } };
    const lupix::raster::Brush blue { lupix::raster::Brush::Style::Solid, { 0, 0, 255 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        Bitmap bitmap = FilledBitmap(8, 8, kWhite);
        lupix::raster::Surface surface(bitmap);
        lupix::raster::SelectObject(surface, red);
        lupix::raster::SelectObject(surface, blue);
        DrawShapeOutline(surface, { 0, 0, 8, 8 }, c.shape);
        EXPECT_EQ(BlackWhitePicture(bitmap), c.picture);
        EXPECT_EQ(surface.CurrentPen(), red);
        EXPECT_EQ(surface.CurrentBrush(), blue);
    }
}

// Placed at (1, 1), the image's pixel (1, 1) lands on (2, 2) of the target, while (0, 0) lies
// outside it and stays white. The other raster operation is answered with false.
TEST(DrawBitmapAt, CopiesTheWholeBitmap)
{
    const Bitmap image = PositionBitmap(2, 2);
    Bitmap target = FilledBitmap(4, 3, kWhite);
    lupix::raster::Surface surface(target);
    EXPECT_TRUE(DrawBitmapAt(surface, image, { 1, 1 }, lupix::raster::SRCCOPY));
    EXPECT_EQ(target.PixelColor(2, 2), image.PixelColor(1, 1));
    EXPECT_EQ(target.PixelColor(0, 0), kWhite);
    EXPECT_FALSE(DrawBitmapAt(surface, image, { 0, 0 }, 0x00EE0086));
}

TEST(DrawGrid, InvertsExactlyWhatTheInvertedLinesWould)
{
    // The lines themselves, drawn one by one in invert mode, are the reference.
    auto reference = [](Bitmap& lens, int divisor, int size, int zoomNum) {
        lupix::raster::Surface canvas(lens);
        // Inverting undoes itself: a pixel touched twice is back at its first value. Crossings
        // therefore stay as they were, and so does a place where two lines coincide.
        lupix::raster::SetROP2(canvas, lupix::raster::pmNot);
        for (int i = 0; i <= size / zoomNum; ++i) {
            const int d = lupix::raster::MulDiv(i, size, divisor);
            lupix::raster::MoveToEx(canvas, d, 0, nullptr);
            // LineTo leaves out its end point, so the last pixel touched is size - 2, and at size
            // 1 nothing is drawn.
            lupix::raster::LineTo(canvas, d, size - 1);
            lupix::raster::MoveToEx(canvas, 0, d, nullptr);
            lupix::raster::LineTo(canvas, size - 1, d);
        }
    };
    for (PixelFormat format : { PixelFormat::Bgr24, PixelFormat::Bgrx32, PixelFormat::Indexed8 })
        for (int size = 1; size <= 70; size += 3)
            for (std::uint8_t zoom : { 4, 8, 16, 32, 64 })
                for (int divisor : { static_cast<int>(lupix::raster::RoundHalfEven(size + 1, zoom)), 0, 1, size + 7 }) {
                    SCOPED_TRACE(testing::Message() << size << " at " << int { zoom } << ", divisor " << divisor);
                    Bitmap expected = PositionBitmap(size, size, format);
                    Bitmap actual = expected.Clone();
                    reference(expected, divisor, size, zoom);
                    DrawGrid(actual, divisor, static_cast<std::uint16_t>(size), zoom, 1);
                    ASSERT_TRUE(testing_support::SamePixels(actual, expected));
                }
}

namespace {

// A transfer that draws nothing: what a turn leaves shows as it is.
bool DrawsNothing(lupix::raster::Surface&, const lupix::raster::Point[3], const lupix::raster::Bitmap&, int, int, int,
    int, const lupix::raster::Bitmap*, int, int)
{
    return true;
}

} // namespace

// One scratch kept over turns of other sizes and modes, going back to sizes it has seen,
// gives each the pixels of a turn with none, also where the transfer leaves pixels alone.
TEST(RotateBitmap, AKeptScratchGivesThePixelsOfAFreshOne)
{
    struct Case {
        const char* name;
        int width, height;
        std::uint8_t mode;
        PlgBltFunction transfer;
    };
    // The order matters: the 9 x 9 turns are interrupted by a wider shape and then come back, and
    // the transfer that draws nothing would bring to light pixels the scratch still holds from a
    // turn before.
    const Case cases[] = {
        { "a square, clockwise", 9, 9, 1, lupix::raster::PlgBlt },
        { "a square, counter-clockwise", 9, 9, 4, lupix::raster::PlgBlt },
        { "a square, by a transfer that draws nothing", 9, 9, 1, DrawsNothing },
        { "wider than high, half turn", 12, 5, 2, lupix::raster::PlgBlt },
        { "wider than high, clockwise", 12, 5, 6, lupix::raster::PlgBlt },
        { "a square again, clockwise", 9, 9, 1, lupix::raster::PlgBlt },
        { "a square again, by a transfer that draws nothing", 9, 9, 3, DrawsNothing },
        { "copied", 7, 3, 0, lupix::raster::PlgBlt },
    };
    Bitmap scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both targets start from the same pixels, so the scratch is the one thing in which the
        // two turns differ.
        Bitmap fresh = PositionBitmap(c.width, c.height);
        Bitmap kept = PositionBitmap(c.width, c.height);
        const Bitmap source = PositionBitmap(c.width, c.height);
        RotateBitmap(source, fresh, c.mode, c.transfer);
        RotateBitmap(source, kept, c.mode, c.transfer, scratch);
        EXPECT_TRUE(testing_support::SamePixels(kept, fresh));
        // Turned in place too.
        Bitmap inPlace = PositionBitmap(c.width, c.height);
        RotateBitmap(inPlace, inPlace, c.mode, c.transfer, scratch);
        EXPECT_TRUE(testing_support::SamePixels(inPlace, fresh));
    }
}

// Masks kept over grids of other sizes, zooms and formats give each the grid of masks made
// for it alone.
TEST(DrawGrid, KeptMasksGiveTheGridOfFreshOnes)
{
    struct Case {
        const char* name;
        int size;
        std::uint8_t zoomNum;
        PixelFormat format;
    };
    // Each step changes one thing the masks could depend on: the zoom, then the size, then the
    // bytes per pixel. The last case returns to the first.
    const Case cases[] = {
        { "a zoom of 4", 40, 4, PixelFormat::Bgr24 },
        { "a zoom of 8", 40, 8, PixelFormat::Bgr24 },
        { "larger", 65, 8, PixelFormat::Bgr24 },
        { "32-bit pixels", 65, 8, PixelFormat::Bgrx32 },
        { "a zoom of 4 again", 40, 4, PixelFormat::Bgr24 },
    };
    GridMasks masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int divisor = c.size / c.zoomNum + 1;
        const auto size = static_cast<std::uint16_t>(c.size);
        Bitmap fresh = PositionBitmap(c.size, c.size, c.format);
        Bitmap kept = PositionBitmap(c.size, c.size, c.format);
        DrawGrid(fresh, divisor, size, c.zoomNum, 1);
        DrawGrid(kept, divisor, size, c.zoomNum, 1, masks);
        EXPECT_TRUE(testing_support::SamePixels(kept, fresh));
        // On a larger surface with the grid at (3, 5), the lines start inside a row and not at its
        // first byte.
        Bitmap freshOn = PositionBitmap(c.size + 10, c.size + 10, c.format);
        Bitmap keptOn = PositionBitmap(c.size + 10, c.size + 10, c.format);
        lupix::raster::Surface freshSurface(freshOn);
        lupix::raster::Surface keptSurface(keptOn);
        InvertGridOn(freshSurface, { 3, 5 }, divisor, size, c.zoomNum, 1);
        InvertGridOn(keptSurface, { 3, 5 }, divisor, size, c.zoomNum, 1, masks);
        EXPECT_TRUE(testing_support::SamePixels(keptOn, freshOn));
    }
}

// Every colour of every format halved, with odd widths for the bytes after the last whole word,
// the 32-bit unused byte and the source untouched, and a kept bitmap of the wrong kind made anew.
TEST(DimBitmap, HalvesEveryColourOfEveryFormat)
{
    struct Case {
        const char* name;
        PixelFormat format;
        lupix::raster::RowOrder order;
        int width;
    };
    // In bytes the rows are 15, 33, 12, 32 and 7 long, so words of 8 bytes leave 7, 1, 4, 0 and 7
    // over.
    const Case cases[] = {
        { "24-bit, 5 wide", PixelFormat::Bgr24, lupix::raster::RowOrder::TopDown, 5 },
        { "24-bit bottom-up, 11 wide", PixelFormat::Bgr24, lupix::raster::RowOrder::BottomUp, 11 },
        { "32-bit, 3 wide", PixelFormat::Bgrx32, lupix::raster::RowOrder::TopDown, 3 },
        { "32-bit, 8 wide", PixelFormat::Bgrx32, lupix::raster::RowOrder::TopDown, 8 },
        { "8-bit, 7 wide", PixelFormat::Indexed8, lupix::raster::RowOrder::TopDown, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap source = PositionBitmap(c.width, 3, c.format, c.order, 0xFF);
        // The fourth byte of a 32-bit pixel is no colour. Halved with the rest, 0x81 would become
        // 0x40, so a change can be seen. It has to be set before the copy is taken.
        if (c.format == PixelFormat::Bgrx32)
            source.ScanLine(1)[3] = 0x81;
        const Bitmap original = source.Clone();
        Bitmap dimmed(2, 2, PixelFormat::Bgr24);
        DimBitmap(source, dimmed);
        ASSERT_EQ(dimmed.Format(), c.format);
        ASSERT_EQ(dimmed.Order(), c.order);
        ASSERT_EQ(dimmed.Bounds(), source.Bounds());
        EXPECT_TRUE(testing_support::SamePixels(source, original));
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width(); ++x) {
                const ColorRef colour = source.PixelColor(x, y);
                // The shift drops the lowest bit, so 255 becomes 127 and 1 becomes 0. For 8-bit
                // bitmaps the colour read here comes through the colour table.
                EXPECT_EQ(dimmed.PixelColor(x, y),
                    (ColorRef { static_cast<std::uint8_t>(colour.red >> 1),
                        static_cast<std::uint8_t>(colour.green >> 1), static_cast<std::uint8_t>(colour.blue >> 1) }))
                    << x << "," << y;
            }
        if (c.format == PixelFormat::Bgrx32) {
            EXPECT_EQ(dimmed.ScanLine(1)[3], 0x81);
        }
        // Halved colours with unchanged indices mean that the table was dimmed and not the pixels;
        // a halved index would pick another entry.
        if (c.format == PixelFormat::Indexed8) {
            EXPECT_EQ(std::memcmp(dimmed.ScanLine(2), source.ScanLine(2), c.width), 0) << "the indices stay";
        }

        // Made again into the same bitmap: its pixels are reused and come out the same.
        const std::uint8_t* pixels = dimmed.ScanLine(0);
        const Bitmap first = dimmed.Clone();
        DimBitmap(source, dimmed);
        EXPECT_EQ(dimmed.ScanLine(0), pixels);
        EXPECT_TRUE(testing_support::SamePixels(dimmed, first));
    }
}
