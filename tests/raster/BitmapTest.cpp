#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace lupix::raster;
using testing_support::PositionBitmap;

TEST(Bitmap, RowsArePaddedToFourBytes)
{
    struct Case {
        int width;
        PixelFormat format;
        std::size_t rowBytes;
    };
    const Case cases[] = {
        { 1, PixelFormat::Bgr24, 4 },
        { 2, PixelFormat::Bgr24, 8 },
        { 3, PixelFormat::Bgr24, 12 },
        { 5, PixelFormat::Bgr24, 16 },
        { 1, PixelFormat::Indexed8, 4 },
        { 5, PixelFormat::Indexed8, 8 },
        { 3, PixelFormat::Bgrx32, 12 },
        { 0, PixelFormat::Bgr24, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Bitmap(c.width, 2, c.format).RowBytes(), c.rowBytes);
    }
}

TEST(Bitmap, BottomUpRowsRunBackwardsInMemory)
{
    Bitmap bitmap(3, 4, PixelFormat::Bgr24, RowOrder::BottomUp);
    EXPECT_EQ(bitmap.Stride(), -12);
    EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), bitmap.Stride());
    EXPECT_EQ(bitmap.ScanLine(3) + 3 * 12, bitmap.ScanLine(0));
    Bitmap topDown(3, 4);
    EXPECT_EQ(topDown.Stride(), 12);
}

TEST(Bitmap, RejectsSizesItCannotHold)
{
    EXPECT_THROW(Bitmap(-1, 5), std::invalid_argument);
    EXPECT_THROW(Bitmap(5, -1), std::invalid_argument);
    EXPECT_THROW(Bitmap(Bitmap::kMaxDimension + 1, 1), std::length_error);
    EXPECT_THROW(Bitmap(60000, 60000, PixelFormat::Bgrx32), std::length_error);
    EXPECT_NO_THROW(Bitmap(0, 0));
}

TEST(Bitmap, AssignMakesAnIndependentCopy)
{
    Bitmap source = PositionBitmap(5, 3, PixelFormat::Indexed8, RowOrder::BottomUp);
    source.MutableColorTable()[1] = { 9, 8, 7, 0 };
    Bitmap copy(1, 1);
    copy.Assign(source);
    EXPECT_EQ(copy.Width(), 5);
    EXPECT_EQ(copy.Height(), 3);
    EXPECT_EQ(copy.Format(), PixelFormat::Indexed8);
    EXPECT_EQ(copy.Order(), RowOrder::BottomUp);
    EXPECT_EQ(copy.ColorTable(), source.ColorTable());
    EXPECT_TRUE(testing_support::SamePixels(copy, source));
    copy.ScanLine(0)[0] = 200;
    EXPECT_NE(source.ScanLine(0)[0], 200);
    copy.Assign(copy);
    EXPECT_EQ(copy.ScanLine(0)[0], 200);
}

TEST(Bitmap, OverMemoryDrawsIntoTheCallersPixelsAndCopiesOwnTheirs)
{
    std::vector<std::uint8_t> memory(3 * 12 + 1, 0);
    Bitmap view = Bitmap::OverMemory(3, 3, PixelFormat::Bgrx32, memory.data(), memory.size());
    EXPECT_EQ(view.ScanLine(2), memory.data() + 24);
    view.ScanLine(1)[4] = 77;
    EXPECT_EQ(memory[16], 77);
    Bitmap moved = std::move(view);
    Bitmap copy = moved.Clone();
    copy.ScanLine(1)[4] = 5;
    EXPECT_EQ(memory[16], 77);
    EXPECT_EQ(moved.ScanLine(1)[4], 77);

    EXPECT_THROW(Bitmap::OverMemory(3, 4, PixelFormat::Bgrx32, memory.data(), memory.size()), std::invalid_argument);
    EXPECT_THROW(Bitmap::OverMemory(3, 1, PixelFormat::Bgrx32, nullptr, 64), std::invalid_argument);
    EXPECT_THROW(Bitmap::OverMemory(-3, 1, PixelFormat::Bgrx32, memory.data(), memory.size()), std::invalid_argument);
    EXPECT_NO_THROW(Bitmap::OverMemory(3, 0, PixelFormat::Bgrx32, memory.data(), 0));
}

TEST(Bitmap, ChangingTheFormatKeepsColours)
{
    Bitmap bitmap(2, 1, PixelFormat::Indexed8);
    auto& table = bitmap.MutableColorTable();
    table[3] = { 10, 20, 30, 0 };
    table[4] = { 200, 100, 50, 0 };
    bitmap.ScanLine(0)[0] = 3;
    bitmap.ScanLine(0)[1] = 4;
    bitmap.SetPixelFormat(PixelFormat::Bgr24);
    EXPECT_EQ(bitmap.PixelColor(0, 0), (ColorRef { 30, 20, 10 }));
    EXPECT_EQ(bitmap.PixelColor(1, 0), (ColorRef { 50, 100, 200 }));
    bitmap.SetPixelFormat(PixelFormat::Bgrx32);
    EXPECT_EQ(bitmap.PixelColor(1, 0), (ColorRef { 50, 100, 200 }));
    EXPECT_EQ(bitmap.ScanLine(0)[7], 0xFF);
    // Back to 8 bits: each colour takes the nearest entry of the grey ramp.
    bitmap.SetPixelFormat(PixelFormat::Indexed8);
    EXPECT_EQ(bitmap.ScanLine(0)[0], 20);
}

TEST(Bitmap, ColourTableAccessStaysInsideTheTable)
{
    Bitmap bitmap(1, 1, PixelFormat::Indexed8);
    RgbQuad entries[300] = {};
    entries[0] = { 1, 2, 3, 0 };
    EXPECT_EQ(SetDIBColorTable(bitmap, 250, 300, entries), 6);
    EXPECT_EQ(bitmap.ColorTable()[250], entries[0]);
    EXPECT_EQ(SetDIBColorTable(bitmap, 256, 1, entries), 0);
    EXPECT_EQ(SetDIBColorTable(bitmap, -1, 1, entries), 0);
    RgbQuad read[300];
    EXPECT_EQ(GetDIBColorTable(bitmap, 0, 300, read), 256);
    EXPECT_EQ(read[250], entries[0]);
    EXPECT_EQ(GetDIBColorTable(bitmap, 255, 10, read), 1);
    Bitmap trueColour(1, 1);
    EXPECT_EQ(GetDIBColorTable(trueColour, 0, 10, read), 0);
    EXPECT_EQ(SetDIBColorTable(trueColour, 0, 1, entries), 0);
}
