/*
 * Checks a triangle-filter image resampler byte for byte against a slow one kept here, which works
 * out each output value on its own from a list of weights. Small tests pin the parts: rounding to
 * a byte, the filter, the scale, the weight lists and the copying of colour tables. The others run
 * whole stretches on filled or random bitmaps, also through the variants that are told where the
 * source is black, keep a scratch between calls or take the source row by row, and these must give
 * the bytes of the plain stretch. Random pixels come from fixed seeds, so a failure repeats.
 */
#include "imaging/SmoothStretch.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

using namespace lupix::imaging;
using lupix::raster::Bitmap;
using lupix::raster::ColorRef;
using lupix::raster::PixelFormat;
using lupix::raster::RgbQuad;
using lupix::raster::RowOrder;
using testing_support::PaddingGuardsIntact;
using testing_support::SamePixels;
using testing_support::SetPaddingGuards;

namespace {

// A slow resampler written straight from the description of the algorithm, sharing no code
// with the one under test: every quotient is rounded to float by integer long division, every
// running sum is formed in long double and rounded to float once, the vertical pass runs
// column by column, and indices are reflected but never clamped.
namespace reference {

// A 128-bit integer leaves room for the shifts of the long division below. The type is a compiler
// extension, and __extension__ keeps pedantic warnings about it quiet.
__extension__ typedef unsigned __int128 Wide;

// The float nearest to numerator / denominator * 2^exponent, halves to even.
float RoundQuotient(Wide numerator, Wide denominator, int exponent)
{
    // Zero has to leave here: doubling it would never reach 2^24, and the second loop below would
    // not end.
    if (numerator == 0)
        return 0.0f;
    // Scale until the quotient has 25 bits: 24 for the float and one for the half.
    while (numerator / denominator >= (Wide { 1 } << 25)) {
        // Doubling the denominator halves the quotient, and the raised exponent makes up for it,
        // so the value as a whole is unchanged. The loop below does the opposite for small
        // quotients.
        denominator <<= 1;
        ++exponent;
    }
    while (numerator / denominator < (Wide { 1 } << 24)) {
        numerator <<= 1;
        --exponent;
    }
    // The quotient now lies in 2^24 up to but not including 2^25. For 1 / 3 it is 2^26 / 3 =
    // 22369621 with remainder 1, and the exponent has gone down by 26.
    const Wide quotient = numerator / denominator;
    // Remembers whether anything lies below the half bit. Without it, a value just above a half
    // could not be told from an exact half.
    const bool sticky = numerator % denominator != 0;
    auto mantissa = static_cast<std::uint64_t>(quotient >> 1);
    // The dropped bit is the half. It rounds up when something lies below it or, for an exact
    // half, when the mantissa is odd. For 1 / 3 the mantissa 11184810 has its half bit set and a
    // remainder, so it becomes 11184811.
    if ((quotient & 1) != 0 && (sticky || (mantissa & 1) != 0))
        ++mantissa;
    // Rounding up can carry the mantissa to 2^24, which a float still holds exactly, so the
    // conversion does not round a second time. The added 1 stands for the bit shifted out above.
    return std::ldexp(static_cast<float>(mantissa), exponent + 1);
}

// numerator / divisor for an integer numerator >= 0 and a float divisor > 0.
float Divide(std::int64_t numerator, float divisor)
{
    int exponent = 0;
    // frexp splits the divisor into a fraction from 0.5 up to 1 and a power of two. Times 2^24 the
    // fraction is a whole number, because a float has 24 significant bits, so nothing is lost in
    // turning the divisor into an integer.
    const float fraction = std::frexp(divisor, &exponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    // The divisor equals significand * 2^(exponent - 24), so dividing by it leaves 2^(24 -
    // exponent) to multiply back. For a divisor of 7 the fraction is 0.875 and the exponent 3,
    // which leaves 2^21.
    return RoundQuotient(static_cast<Wide>(numerator), significand, 24 - exponent);
}

// Counts steps between samples rather than samples, so the first output falls on the first input
// and the last on the last: 400 onto 200 gives 199 / 399. The input length must be at least 2, or
// the divisor is 0.
float Scale(int outputLength, int inputLength) { return Divide(outputLength - 1, static_cast<float>(inputLength - 1)); }

// Lists the inputs that output i draws on, with their weights, in rising order before reflection.
// The centre is i / scale, and an input counts when it lies less than 1 away from it.
std::vector<SampleWeight> List(int i, int inputLength, float scale)
{
    const float centre = Divide(i, scale);
    std::vector<SampleWeight> list;
    // The range from floor(centre - 1) to ceil(centre + 1) may take in a position or two too many,
    // whose weight comes out as 0 and is dropped. It is formed in long double so that adding or
    // subtracting 1 does not round.
    const auto first = static_cast<std::int64_t>(std::floor(static_cast<long double>(centre) - 1));
    const auto last = static_cast<std::int64_t>(std::ceil(static_cast<long double>(centre) + 1));
    for (std::int64_t j = first; j <= last; ++j) {
        // The distance is rounded to float here, once, and the weight is computed from the rounded
        // distance. Keeping more digits would give weights that differ in the last bit.
        const float x = static_cast<float>(static_cast<long double>(j) - centre);
        const float weight = std::fabs(x) < 1.0f ? 1.0f - std::fabs(x) : 0.0f;
        // Indices outside the source are folded back in, differently at the two ends: -1 goes to
        // 1, while inputLength goes to inputLength - 1, so the last sample is repeated and the
        // first is not.
        if (weight != 0.0f)
            list.push_back({ static_cast<int>(j < 0 ? -j : j >= inputLength ? 2 * inputLength - 1 - j : j), weight });
    }
    return list;
}

std::uint8_t Byte(float v)
{
    if (v > 255.0f)
        return 255;
    if (v < 0.0f)
        return 0;
    return static_cast<std::uint8_t>(std::nearbyint(v));
}

// A weight of 24 bits times a byte fits a long double exactly, so rounding happens once per entry,
// when the sum goes back to float. The order of the entries therefore affects the result and must
// be that of the list.
float Sum(const std::vector<SampleWeight>& list, const std::function<std::uint8_t(int)>& value)
{
    float sum = 0.0f;
    for (const SampleWeight& entry : list)
        sum = static_cast<float>(
            static_cast<long double>(sum) + static_cast<long double>(entry.weight) * value(entry.index));
    return sum;
}

// Pixel bytes of the resampled image, rows top to bottom, without padding.
std::vector<std::uint8_t> Stretch(
    const Bitmap& source, int left, int top, int right, int bottom, int outputWidth, int outputHeight)
{
    const int channels = lupix::raster::BytesPerPixel(source.Format());
    const int width = right - left;
    const int height = bottom - top;
    // Reads the rectangle as if it were an image of its own. Positions of it that lie outside the
    // source give 0 on every channel, which for an 8-bit source means index 0.
    auto workValue = [&](int x, int y, int c) -> std::uint8_t {
        const int sx = left + x;
        const int sy = top + y;
        if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height())
            return 0;
        return source.ScanLine(sy)[sx * channels + c];
    };
    // Reports an index that reflection left out of range as a test failure, then clamps it so that
    // the read itself stays inside the buffer.
    auto checked = [](int index, int length) {
        EXPECT_TRUE(index >= 0 && index < length) << "index " << index << " of " << length;
        return std::clamp(index, 0, length - 1);
    };

    // Each direction has its own scale, so the two passes do not depend on one another's sizes.
    // Both sides of the rectangle must be at least 2.
    const float xscale = Scale(outputWidth, width);
    const float yscale = Scale(outputHeight, height);
    // The first pass changes the width and leaves the height. Its results are rounded to bytes
    // before the second pass reads them, so doing the passes in the other order could give other
    // bytes.
    std::vector<std::uint8_t> across(static_cast<std::size_t>(outputWidth) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < outputWidth; ++i)
            for (int c = 0; c < channels; ++c)
                across[(static_cast<std::size_t>(y) * outputWidth + i) * channels + c] = Byte(
                    Sum(List(i, width, xscale), [&](int index) { return workValue(checked(index, width), y, c); }));

    // The second pass takes each column of the narrowed or widened image and mixes its rows. It
    // reads `across` and no longer the source, so black parts outside the source have already been
    // dealt with.
    std::vector<std::uint8_t> down(static_cast<std::size_t>(outputWidth) * outputHeight * channels);
    for (int x = 0; x < outputWidth; ++x)
        for (int j = 0; j < outputHeight; ++j)
            for (int c = 0; c < channels; ++c)
                down[(static_cast<std::size_t>(j) * outputWidth + x) * channels + c]
                    = Byte(Sum(List(j, height, yscale), [&](int index) {
                          return across[(static_cast<std::size_t>(checked(index, height)) * outputWidth + x) * channels
                              + c];
                      }));
    return down;
}

} // namespace reference

// Pixel bytes of a bitmap, rows top to bottom, without padding.
std::vector<std::uint8_t> PixelBytes(const Bitmap& bitmap)
{
    // Counts just the bytes that hold pixels. Padding at the end of a row may differ between
    // bitmaps of equal content and has to stay out of the comparison.
    const std::size_t used = static_cast<std::size_t>(bitmap.Width()) * lupix::raster::BytesPerPixel(bitmap.Format());
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + used);
    return bytes;
}

void FillRandom(Bitmap& bitmap, std::uint32_t seed)
{
    // The same seed, size and format give the same pixels, so a test can be repeated. Row padding
    // is not written, which keeps guards there intact whether they are set before or after.
    std::mt19937 random(seed);
    const std::size_t used = static_cast<std::size_t>(bitmap.Width()) * lupix::raster::BytesPerPixel(bitmap.Format());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (std::size_t i = 0; i < used; ++i)
            bitmap.ScanLine(y)[i] = static_cast<std::uint8_t>(random() >> 24);
}

// A bitmap of one row of pixels repeated on every row, each pixel one byte value on every channel.
Bitmap GreyRows(const std::vector<std::uint8_t>& row, int height, PixelFormat format = PixelFormat::Bgr24)
{
    // In an 8-bit bitmap the value is the index of a colour-table entry; in the other formats it
    // fills each channel alike and makes a grey.
    Bitmap bitmap(static_cast<int>(row.size()), height, format);
    const int channels = lupix::raster::BytesPerPixel(format);
    for (int y = 0; y < height; ++y)
        for (std::size_t x = 0; x < row.size(); ++x)
            std::memset(bitmap.ScanLine(y) + x * channels, row[x], static_cast<std::size_t>(channels));
    return bitmap;
}

std::string Describe(const WeightList& list)
{
    // Weights are printed in hexadecimal because two floats that differ in their last bit can look
    // the same in the default decimal form. The index is written before the format changes, and
    // defaultfloat ends it again.
    std::ostringstream out;
    for (int k = 0; k < list.count; ++k)
        out << "(" << list.entries[k].index << ", " << std::hexfloat << list.entries[k].weight << std::defaultfloat
            << ") ";
    return out.str();
}

} // namespace

TEST(ClampByte, RoundsHalvesToEvenInsideTheByteRange)
{
    struct Case {
        float v;
        int expected;
    };
    // 0.49999997 is the float just below one half. Adding 0.5 to it rounds to 1, so a conversion
    // that adds a half and truncates gives 1 instead of 0. Infinities go to the nearer end of the
    // range, and NaN, which compares false with everything, has to give 0.
    const Case cases[] = {
        { 0.0f, 0 },
        { -0.0f, 0 },
        { 0.49999997f, 0 },
        { 0.5f, 0 },
        { 0.50000006f, 1 },
        { 1.5f, 2 },
        { 2.5f, 2 },
        { 10.5f, 10 },
        { 11.5f, 12 },
        { 127.5f, 128 },
        { 254.5f, 254 },
        { 254.50002f, 255 },
        { 255.0f, 255 },
        { 255.49998f, 255 },
        { 255.5f, 255 },
        { 256.0f, 255 },
        { 1e30f, 255 },
        { std::numeric_limits<float>::infinity(), 255 },
        { -0.4f, 0 },
        { -0.5f, 0 },
        { -1.0f, 0 },
        { -1e30f, 0 },
        { -std::numeric_limits<float>::infinity(), 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v = " << c.v);
        EXPECT_EQ(ClampByte(c.v), c.expected);
    }
}

TEST(TriangleFilter, FallsLinearlyToZeroAtDistanceOne)
{
    struct Case {
        float x;
        float expected;
    };
    const Case cases[] = {
        { 0.0f, 1.0f },
        { 0.25f, 0.75f },
        { -0.25f, 0.75f },
        { 0.5f, 0.5f },
        { 0.99999994f, 0x1p-24f }, // the largest float below 1 leaves the smallest weight
        { 1e-9f, 1.0f }, // 1 - 1e-9 rounds to 1 in float
        { 1.0f, 0.0f },
        { -1.0f, 0.0f },
        { 1.5f, 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    // Exact comparison is right here: each expected value can be held by a float without rounding,
    // and a weight off by one bit could tip a later sum over a half.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        EXPECT_EQ(TriangleFilter(c.x), c.expected);
    }
}

TEST(CopyColorTable, CopiesUpTo256EntriesBetween8BitBitmaps)
{
    // The fields are in the order blue, green, red and a spare byte, so this is red.
    const RgbQuad red { 0, 0, 255, 0 };
    struct Case {
        const char* name;
        PixelFormat from;
        int fromEntries;
        PixelFormat to;
        int expectedRed; // entries of `to` that end up red, from entry 0
    };
    const Case cases[] = {
        { "a full table", PixelFormat::Indexed8, 256, PixelFormat::Indexed8, 256 },
        { "a short table replaces only its own entries", PixelFormat::Indexed8, 4, PixelFormat::Indexed8, 4 },
        { "entries past 256 are not read", PixelFormat::Indexed8, 300, PixelFormat::Indexed8, 256 },
        { "a 24-bit source has no table", PixelFormat::Bgr24, 0, PixelFormat::Indexed8, 0 },
        { "a 24-bit target takes none", PixelFormat::Indexed8, 256, PixelFormat::Bgr24, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap from(1, 1, c.from);
        // Replaces the whole table, so the source may hold fewer entries than an 8-bit index can
        // reach, or more. A 24-bit source gets none.
        from.MutableColorTable().assign(static_cast<std::size_t>(c.fromEntries), red);
        Bitmap to(1, 1, c.to);
        // Taken before the call: entries that the source does not supply must keep these values,
        // and the table must keep this length.
        const std::vector<RgbQuad> before = to.ColorTable();

        CopyColorTable(from, to);

        // Fatal, because the loop below reads both tables by the same index.
        ASSERT_EQ(to.ColorTable().size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(to.ColorTable()[i], static_cast<int>(i) < c.expectedRed ? red : before[i]) << "entry " << i;
    }
}

// Compares every pair of lengths from 2 to 400 with the long division, bit for bit. Lengths start
// at 2 because the ratio divides by the input length less one.
TEST(SampleScale, IsTheNearestFloatToTheRatio)
{
    for (int output = 2; output <= 400; ++output)
        for (int input = 2; input <= 400; ++input)
            ASSERT_EQ(SampleScale(output, input), reference::Scale(output, input)) << output << " from " << input;
}

TEST(BuildWeightLists, MatchesTheWrittenStepsExactly)
{
    struct Case {
        int output;
        int input;
    };
    // The named pairs cover common zooms and the ends of the size range. With 65535 samples the
    // centres are large, so a float has few bits left for their fractions, and an order of
    // operations that rounds differently shows up. The loops add the 47 * 47 small pairs.
    std::vector<Case> cases = { { 350, 88 }, { 200, 100 }, { 200, 400 }, { 999, 333 }, { 65535, 2 }, { 2, 65535 },
        { 65535, 65534 }, { 65534, 65535 }, { 20, 8 } };
    for (int output = 2; output <= 48; ++output)
        for (int input = 2; input <= 48; ++input)
            cases.push_back({ output, input });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output << " from " << c.input);
        // The lists under test and the reference lists get the same scale, so a difference here
        // comes from building the lists. The scale itself is checked by the test above.
        const float scale = SampleScale(c.output, c.input);
        const std::vector<WeightList> lists = BuildWeightLists(c.output, c.input, scale);
        ASSERT_EQ(lists.size(), static_cast<std::size_t>(c.output));
        for (int i = 0; i < c.output; ++i) {
            const std::vector<SampleWeight> expected = reference::List(i, c.input, scale);
            const WeightList& list = lists[static_cast<std::size_t>(i)];
            // The count is compared first; if it differs, no entry is read, and `expected` is not
            // indexed past its end.
            bool same = list.count == static_cast<int>(expected.size());
            for (int k = 0; same && k < list.count; ++k)
                same = list.entries[k].index == expected[static_cast<std::size_t>(k)].index
                    && list.entries[k].weight == expected[static_cast<std::size_t>(k)].weight;
            ASSERT_TRUE(same) << "position " << i << ": " << Describe(list);
        }
    }
}

TEST(BuildWeightLists, HalfZoomBlendsTwoNeighboursAndSkipsTheRest)
{
    // 400 inputs onto 200 outputs: output i is centred on i * 399 / 199.
    const std::vector<WeightList> lists = BuildWeightLists(200, 400, SampleScale(200, 400));
    // One output step moves the centre by 2.005 inputs, while the filter reaches less than 1 to
    // either side. Output 0 reads input 0 alone and output 1 reads inputs 2 and 3, so input 1 is
    // never used.
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(testing::Message() << "output " << i);
        const WeightList& list = lists[static_cast<std::size_t>(i)];
        // Whole part and remainder are kept in integers to give an expectation free of rounding.
        // For i = 1 this is 399 / 199 = 2 with remainder 1, so input 2 weighs about 0.995 and
        // input 3 about 0.005.
        const int whole = i * 399 / 199;
        const float fraction = static_cast<float>(i * 399 % 199) / 199.0f;
        // The remainder is 0 just for the first and last outputs, whose centres fall on inputs 0
        // and 399. There a second entry would have weight 0, and such entries are left out of the
        // list.
        if (fraction == 0.0f) {
            ASSERT_EQ(list.count, 1) << Describe(list);
            EXPECT_EQ(list.entries[0].index, whole);
            EXPECT_EQ(list.entries[0].weight, 1.0f);
            continue;
        }
        ASSERT_EQ(list.count, 2) << Describe(list);
        EXPECT_EQ(list.entries[0].index, whole);
        EXPECT_EQ(list.entries[1].index, whole + 1);
        // A centre near 399 has float steps of about 0.00003, so the weights can be off by that
        // order; the tolerance allows for it. Exact agreement is checked in the test before.
        EXPECT_NEAR(list.entries[0].weight, 1.0f - fraction, 1e-4f);
        EXPECT_NEAR(list.entries[1].weight, fraction, 1e-4f);
    }
    EXPECT_EQ(lists.front().entries[0].index, 0);
    EXPECT_EQ(lists.back().entries[0].index, 399);
}

TEST(BuildWeightLists, ReflectsAnIndexThatRoundingPutsPastTheEnd)
{
    // 8 inputs onto 20 outputs: the last centre rounds to 7 + 2^-21, so input 8 gets a weight,
    // read from input 7.
    const std::vector<WeightList> lists = BuildWeightLists(20, 8, SampleScale(20, 8));
    const WeightList& last = lists.back();
    // Input 8 folds back to 2 * 8 - 1 - 8 = 7. It stays an entry of its own rather than being
    // merged with the first, so the sum is still formed in two rounded steps.
    ASSERT_EQ(last.count, 2) << Describe(last);
    EXPECT_EQ(last.entries[0].index, 7);
    EXPECT_EQ(last.entries[0].weight, 1.0f - 0x1p-21f);
    EXPECT_EQ(last.entries[1].index, 7);
    EXPECT_EQ(last.entries[1].weight, 0x1p-21f);
}

// With equal sizes the scale is 1, each centre falls on one input with weight 1, and both passes
// hand on the bytes unchanged.
TEST(SmoothStretch, EqualSizesCopyTheRectangle)
{
    struct Case {
        const char* name;
        PixelFormat format;
        RowOrder order;
        lupix::raster::Rect rect;
    };
    const Case cases[] = {
        { "whole 24-bit source", PixelFormat::Bgr24, RowOrder::TopDown, { 0, 0, 13, 9 } },
        { "rectangle inside", PixelFormat::Bgr24, RowOrder::TopDown, { 3, 2, 11, 8 } },
        { "bottom-up rectangle", PixelFormat::Bgr24, RowOrder::BottomUp, { 3, 2, 11, 8 } },
        { "8-bit rectangle", PixelFormat::Indexed8, RowOrder::TopDown, { 1, 1, 12, 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap source(13, 9, c.format, c.order);
        FillRandom(source, 11);
        const int width = c.rect.right - c.rect.left;
        const int height = c.rect.bottom - c.rect.top;
        Bitmap destination(width, height, c.format);
        SetPaddingGuards(destination);

        ASSERT_TRUE(SmoothStretch(source, destination, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));

        const int channels = lupix::raster::BytesPerPixel(c.format);
        // Row y of the destination is set against row top + y of the source, starting left pixels
        // in. Rows are reached through ScanLine, so the comparison also holds for the bottom-up
        // source.
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(std::memcmp(destination.ScanLine(y), source.ScanLine(c.rect.top + y) + c.rect.left * channels,
                          static_cast<std::size_t>(width * channels)),
                0)
                << "row " << y;
        EXPECT_TRUE(PaddingGuardsIntact(destination));
    }
}

TEST(SmoothStretch, MidpointsRoundHalvesToEven)
{
    // Two pixels onto three: the middle one lies halfway, with weights 0.5 and 0.5.
    struct Case {
        std::uint8_t left, right;
        int middle;
    };
    // The scale is (3 - 1) / (2 - 1) = 2, so the middle output is centred on 1 / 2. The mean of 10
    // and 11 is 10.5 and goes to the even 10, that of 11 and 12 is 11.5 and goes to 12, and that
    // of 0 and 255 is 127.5 and goes to 128.
    const Case cases[] = {
        { 10, 11, 10 },
        { 11, 12, 12 },
        { 0, 255, 128 },
        { 255, 0, 128 },
        { 254, 255, 254 },
        { 0, 1, 0 },
        { 1, 2, 2 },
        { 255, 255, 255 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int { c.left } << " and " << int { c.right });
        for (PixelFormat format : { PixelFormat::Bgr24, PixelFormat::Indexed8 }) {
            SCOPED_TRACE(format == PixelFormat::Bgr24 ? "24-bit" : "8-bit");
            // Across: 2 x 2 onto 3 x 2; down: the same row turned on its side, 2 x 2 onto 2 x 3.
            Bitmap across(3, 2, format);
            // The height stays 2 here, so the vertical pass copies and the one rounding seen is
            // the horizontal one. The second stretch tests the vertical pass in the same way.
            ASSERT_TRUE(SmoothStretch(GreyRows({ c.left, c.right }, 2, format), across, 0, 0, 2, 2));
            Bitmap columns(2, 2, format);
            std::memset(columns.ScanLine(0), c.left, columns.RowBytes());
            std::memset(columns.ScanLine(1), c.right, columns.RowBytes());
            Bitmap down(2, 3, format);
            ASSERT_TRUE(SmoothStretch(columns, down, 0, 0, 2, 2));

            const int channels = lupix::raster::BytesPerPixel(format);
            for (int ch = 0; ch < channels; ++ch) {
                // Pixel 1 of the row begins at byte `channels`. Both rows, or for the other
                // stretch both columns, must agree.
                EXPECT_EQ(across.ScanLine(0)[channels + ch], c.middle);
                EXPECT_EQ(across.ScanLine(1)[channels + ch], c.middle);
                EXPECT_EQ(down.ScanLine(1)[ch], c.middle);
                EXPECT_EQ(down.ScanLine(1)[channels + ch], c.middle);
            }
            // The outer outputs fall exactly on the two inputs and must keep their values.
            EXPECT_EQ(across.ScanLine(0)[0], c.left);
            EXPECT_EQ(across.ScanLine(0)[2 * channels], c.right);
        }
    }
}

TEST(SmoothStretch, RectanglesUnderTwoPixelsLeaveTheDestinationAlone)
{
    constexpr const char* kTooSmall = "Source bitmap too small";
    struct Case {
        const char* name;
        PixelFormat sourceFormat;
        lupix::raster::Rect rect;
        const char* failure; // nullptr: any reason
    };
    // The size check has to come before other decisions: a 32-bit source fails here although
    // larger ones pass without resampling, and a rectangle reaching outside the source is still
    // judged by its own width. From INT_MIN to INT_MAX the width does not fit an int, and 65535 x
    // 65535 comes to 4294836225 pixels.
    const Case cases[] = {
        { "one pixel wide", PixelFormat::Bgr24, { 2, 0, 3, 6 }, kTooSmall },
        { "one pixel high", PixelFormat::Bgr24, { 0, 4, 6, 5 }, kTooSmall },
        { "empty", PixelFormat::Bgr24, { 3, 3, 3, 3 }, kTooSmall },
        { "one pixel wide, reaching outside", PixelFormat::Bgr24, { -1, -5, 0, 50 }, kTooSmall },
        { "one pixel wide, 8-bit", PixelFormat::Indexed8, { 2, 0, 3, 6 }, kTooSmall },
        { "one pixel wide, 32-bit", PixelFormat::Bgrx32, { 2, 0, 3, 6 }, kTooSmall },
        { "negative width", PixelFormat::Bgr24, { 5, 0, 2, 6 }, nullptr },
        { "negative height", PixelFormat::Bgr24, { 0, 5, 6, 2 }, nullptr },
        { "larger than any bitmap", PixelFormat::Bgr24, { INT_MIN, INT_MIN, INT_MAX, INT_MAX }, nullptr },
        { "too many pixels", PixelFormat::Bgr24, { 0, 0, 65535, 65535 }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap source(6, 6, c.sourceFormat);
        FillRandom(source, 3);
        // An 8-bit destination of its own colours: neither its indices, nor its table, nor its
        // format may change.
        Bitmap destination(5, 3, PixelFormat::Indexed8);
        FillRandom(destination, 4);
        destination.MutableColorTable()[7] = { 1, 2, 3, 0 };
        SetPaddingGuards(destination);
        // Taken after the fill and the table change, so that it records exactly what the failing
        // call must leave behind.
        const Bitmap before = destination.Clone();
        std::string failure;

        EXPECT_FALSE(
            SmoothStretch(source, destination, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, &failure));

        if (c.failure != nullptr)
            EXPECT_EQ(failure, c.failure);
        else
            EXPECT_FALSE(failure.empty());
        EXPECT_EQ(destination.Format(), PixelFormat::Indexed8);
        EXPECT_TRUE(SamePixels(destination, before));
        EXPECT_EQ(destination.ColorTable(), before.ColorTable());
        EXPECT_TRUE(PaddingGuardsIntact(destination));
    }
}

TEST(SmoothStretch, DestinationsUnderTwoPixelsFailAndKeepTheirPixels)
{
    struct Case {
        const char* name;
        int width, height;
        PixelFormat format;
    };
    // The source rectangle is 4 x 4 throughout, so the destination's size is the one reason to
    // fail. Sides of 0 are covered as well as sides of 1, because the scale counts the steps
    // between outputs and needs at least one.
    const Case cases[] = {
        { "one pixel wide", 1, 5, PixelFormat::Bgr24 },
        { "one pixel high", 5, 1, PixelFormat::Bgr24 },
        { "one pixel", 1, 1, PixelFormat::Bgr24 },
        { "no pixels", 0, 0, PixelFormat::Bgr24 },
        { "no columns", 0, 4, PixelFormat::Bgr24 },
        { "8-bit, one pixel high", 6, 1, PixelFormat::Indexed8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap source(4, 4, c.format);
        FillRandom(source, 5);
        // Shares the source's format, so the raw bytes can be compared without a change of format
        // coming into it.
        Bitmap destination(c.width, c.height, c.format);
        FillRandom(destination, 6);
        SetPaddingGuards(destination);
        const Bitmap before = destination.Clone();
        std::string failure;

        EXPECT_FALSE(SmoothStretch(source, destination, 0, 0, 4, 4, &failure));

        EXPECT_FALSE(failure.empty());
        EXPECT_EQ(PixelBytes(destination), PixelBytes(before));
        EXPECT_TRUE(PaddingGuardsIntact(destination));
    }
}

TEST(SmoothStretch, RectangleOutsideTheSourceReadsBlack)
{
    // A white 4 x 4 source; equal sizes show the work copy as it is.
    struct Case {
        const char* name;
        lupix::raster::Rect rect;
        const char* picture;
    };
    // In the pictures # is black and . is white. The rectangle from (2, 2) to (6, 6) meets the
    // source in columns and rows 2 and 3, so its first two columns and rows are white. The one
    // from (-2, -1) starts with a black row and two black columns.
    const Case cases[] = {
        { "beyond the bottom right", { 2, 2, 6, 6 }, "..##\n..##\n####\n####\n" },
        { "before the top left", { -2, -1, 2, 3 }, "####\n##..\n##..\n##..\n" },
        { "around the whole source", { -1, -1, 5, 5 }, "######\n#....#\n#....#\n#....#\n#....#\n######\n" },
        { "wholly outside", { 10, 0, 13, 3 }, "###\n###\n###\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (PixelFormat format : { PixelFormat::Bgr24, PixelFormat::Indexed8 }) {
            SCOPED_TRACE(format == PixelFormat::Bgr24 ? "24-bit" : "8-bit");
            const Bitmap source = testing_support::FilledBitmap(4, 4, { 255, 255, 255 }, format);
            Bitmap destination(c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, PixelFormat::Bgr24);
            // Random bytes beforehand mean that black or white in the picture was written by the
            // stretch and was not simply left there.
            FillRandom(destination, 8);

            ASSERT_TRUE(SmoothStretch(source, destination, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));

            EXPECT_EQ(testing_support::BlackWhitePicture(destination), c.picture);
        }
    }
}

TEST(SmoothStretch, EightBitSourcesInterpolateIndicesAndHandOnTheirTable)
{
    // A table that is no ramp: halfway between the indices of red and blue lies green.
    Bitmap source = GreyRows({ 0, 100 }, 2, PixelFormat::Indexed8);
    std::vector<RgbQuad>& table = source.MutableColorTable();
    table[0] = { 0, 0, 255, 0 };
    table[50] = { 0, 255, 0, 0 };
    table[100] = { 255, 0, 0, 0 };
    // Starts as a 24-bit bitmap, so the call has to change its format as well as give it the
    // source's table.
    Bitmap destination(3, 2, PixelFormat::Bgr24);

    ASSERT_TRUE(SmoothStretch(source, destination, 0, 0, 2, 2));

    EXPECT_EQ(destination.Format(), PixelFormat::Indexed8);
    EXPECT_EQ(destination.ColorTable(), source.ColorTable());
    EXPECT_EQ(PixelBytes(destination), (std::vector<std::uint8_t> { 0, 50, 100, 0, 50, 100 }));
    EXPECT_EQ(destination.PixelColor(1, 0), (ColorRef { 0, 255, 0 }));
}

TEST(SmoothStretch, OtherFormatsOnlyChangeTheDestinationFormat)
{
    struct Case {
        const char* name;
        int width, height;
    };
    // Nothing is resampled, so not even a destination too small to resample onto fails.
    const Case cases[] = { { "larger destination", 9, 7 }, { "one pixel", 1, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap source(5, 5, PixelFormat::Bgrx32);
        FillRandom(source, 9);
        Bitmap destination(c.width, c.height, PixelFormat::Bgr24);
        FillRandom(destination, 10);
        // Holds the colours from before the change of format; the pixels are expected to keep
        // them, and nothing of the source may show.
        const Bitmap before = destination.Clone();

        ASSERT_TRUE(SmoothStretch(source, destination, 0, 0, 5, 5));

        EXPECT_EQ(destination.Format(), PixelFormat::Bgrx32);
        ASSERT_EQ(destination.Width(), c.width);
        ASSERT_EQ(destination.Height(), c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(destination.PixelColor(x, y), before.PixelColor(x, y)) << x << ", " << y;
    }
}

TEST(SmoothStretch, RowOrderDoesNotChangeThePixels)
{
    struct Case {
        const char* name;
        lupix::raster::Rect rect;
    };
    // Inside the source the rectangle is read where it lies; reaching outside, through a copy.
    const Case cases[]
        = { { "rectangle inside", { 3, 2, 17, 15 } }, { "rectangle reaching outside", { -3, 4, 15, 22 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (PixelFormat format : { PixelFormat::Bgr24, PixelFormat::Indexed8 }) {
            Bitmap topDownSource(19, 17, format);
            // One set of pixels serves all four combinations of row order, and the top-down result
            // is what the others are measured against.
            FillRandom(topDownSource, 12);
            Bitmap expected(29, 23, format);
            ASSERT_TRUE(SmoothStretch(topDownSource, expected, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));

            for (RowOrder sourceOrder : { RowOrder::TopDown, RowOrder::BottomUp }) {
                for (RowOrder destinationOrder : { RowOrder::TopDown, RowOrder::BottomUp }) {
                    SCOPED_TRACE(testing::Message()
                        << "source " << (sourceOrder == RowOrder::TopDown ? "top-down" : "bottom-up")
                        << ", destination " << (destinationOrder == RowOrder::TopDown ? "top-down" : "bottom-up"));
                    // Rows are copied by their number from the top, so the image is the same
                    // whichever way it lies in memory. Copying the memory as one block would turn
                    // it upside down.
                    Bitmap source(19, 17, format, sourceOrder);
                    for (int y = 0; y < source.Height(); ++y)
                        std::memcpy(source.ScanLine(y), topDownSource.ScanLine(y), source.RowBytes());
                    Bitmap destination(29, 23, format, destinationOrder);
                    SetPaddingGuards(destination);

                    ASSERT_TRUE(
                        SmoothStretch(source, destination, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));

                    EXPECT_EQ(PixelBytes(destination), PixelBytes(expected));
                    EXPECT_TRUE(PaddingGuardsIntact(destination));
                }
            }
        }
    }
}

TEST(SmoothStretch, StretchingABitmapOntoItselfReadsTheOriginal)
{
    Bitmap bitmap(21, 16, PixelFormat::Bgr24);
    FillRandom(bitmap, 13);
    // The reference needs the pixels as they were before the call. Rows written early would
    // otherwise be read again as source, as rows 3 to 8 of this bitmap are both read and written.
    const Bitmap original = bitmap.Clone();

    ASSERT_TRUE(SmoothStretch(bitmap, bitmap, 2, 3, 12, 9));

    EXPECT_EQ(PixelBytes(bitmap), reference::Stretch(original, 2, 3, 12, 9, 21, 16));
}

TEST(SmoothStretch, MatchesTheStraightforwardResamplerBitForBit)
{
    struct Case {
        const char* name;
        PixelFormat format;
        int sourceWidth, sourceHeight;
        lupix::raster::Rect rect;
        int width, height;
    };
    // Each case takes a different way through the resampler: enlarging, shrinking, one direction
    // each way, rectangles off the edge, and both pixel sizes. Shrinking 396 to 99 moves the
    // centre by 395 / 98 = 4.03 rows at a time with at most two rows read, so about half the rows
    // or more never count.
    const Case cases[] = {
        { "88 to 350", PixelFormat::Bgr24, 88, 88, { 0, 0, 88, 88 }, 350, 350 },
        { "100 to 200", PixelFormat::Bgr24, 100, 100, { 0, 0, 100, 100 }, 200, 200 },
        { "400 to 200", PixelFormat::Bgr24, 400, 400, { 0, 0, 400, 400 }, 200, 200 },
        { "a quarter, most rows unread", PixelFormat::Bgr24, 396, 396, { 0, 0, 396, 396 }, 99, 99 },
        { "7 x 5 to 13 x 3", PixelFormat::Bgr24, 7, 5, { 0, 0, 7, 5 }, 13, 3 },
        { "enlarging by a tenth", PixelFormat::Bgr24, 90, 30, { 0, 0, 90, 30 }, 99, 33 },
        { "shrinking to 2 x 2", PixelFormat::Bgr24, 50, 40, { 0, 0, 50, 40 }, 2, 2 },
        { "last centre past the end", PixelFormat::Bgr24, 8, 8, { 0, 0, 8, 8 }, 20, 20 },
        { "rectangle inside", PixelFormat::Bgr24, 40, 30, { 5, 3, 29, 27 }, 57, 41 },
        { "rectangle reaching outside", PixelFormat::Bgr24, 20, 20, { -3, 12, 15, 30 }, 33, 25 },
        { "8-bit", PixelFormat::Indexed8, 9, 6, { 0, 0, 9, 6 }, 31, 17 },
        { "8-bit enlarging", PixelFormat::Indexed8, 20, 20, { 0, 0, 20, 20 }, 77, 50 },
        { "8-bit rectangle inside", PixelFormat::Indexed8, 60, 60, { 10, 4, 47, 59 }, 23, 101 },
        { "8-bit one column fewer", PixelFormat::Indexed8, 24, 10, { 0, 0, 24, 10 }, 23, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap source(c.sourceWidth, c.sourceHeight, c.format);
        // The seed depends on the output size, so the cases differ in their pixels and yet repeat
        // from run to run.
        FillRandom(source, static_cast<std::uint32_t>(c.width * 7919 + c.height));
        // Marked source padding would show up in the output if the resampler took bytes past the
        // end of a row for pixels.
        SetPaddingGuards(source, 0xEE);
        // Worked out once per case and outside the loop: the reference is slow, and its answer
        // does not depend on the instructions chosen.
        const std::vector<std::uint8_t> expected
            = reference::Stretch(source, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.width, c.height);
        // Each instruction set this machine offers has to give the same bytes, so an image does
        // not depend on the processor it is made on.
        for (BlendInstructions instructions : AvailableBlendInstructions()) {
            SCOPED_TRACE(testing::Message() << "instructions " << static_cast<int>(instructions));
            Bitmap destination(c.width, c.height, c.format);
            SetPaddingGuards(destination);

            ASSERT_TRUE(
                SmoothStretch(source, destination, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, instructions));

            ASSERT_EQ(destination.Format(), c.format);
            // Compared as one truth value: printing both sides on failure would list up to 350 *
            // 350 * 3 = 367500 bytes each.
            EXPECT_TRUE(PixelBytes(destination) == expected);
            EXPECT_TRUE(PaddingGuardsIntact(destination));
        }
    }
}

namespace {

// A square source of random pixels, black outside `content`.
Bitmap RandomBlackOutside(int side, const lupix::raster::Rect& content, std::uint32_t seed)
{
    Bitmap source(side, side, PixelFormat::Bgr24);
    // Filled first and blackened after, so the random bytes at a given place do not depend on the
    // content rectangle. An empty rectangle contains no point and leaves the whole bitmap black.
    FillRandom(source, seed);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            if (!content.Contains({ x, y }))
                std::memset(source.ScanLine(y) + 3 * x, 0, 3);
    return source;
}

// A resample of a square source black outside `content` onto a width x height destination.
struct BlackOutsideCase {
    const char* name;
    lupix::raster::Rect content;
    int sourceSide;
    int width, height;
};

} // namespace

// A source black outside a part of it, resampled knowing so, gives the bytes of the whole
// resampling: shrinking, enlarging, and content at an edge, in the middle, empty or everywhere.
TEST(SmoothStretch, KnowingTheBlackPartsChangesNoByte)
{
    struct Case {
        const char* name;
        lupix::raster::Rect content;
        int width, height;
    };
    // The single row 201 does count: output row 50 is centred on 50 * 395 / 98 = 201.53 and gives
    // it a weight of about 0.47. The single column 200 is skipped, as outputs 49 and 50 are
    // centred on 197.5 and 201.53, so that result is black.
    const Case cases[] = {
        { "a band in the middle, a quarter", { 40, 150, 300, 210 }, 99, 99 },
        { "the top edge, a quarter", { 0, 0, 396, 37 }, 99, 99 },
        { "the bottom right corner, enlarging", { 300, 350, 396, 396 }, 500, 450 },
        { "nothing", { 0, 0, 0, 0 }, 99, 120 },
        { "everything", { 0, 0, 396, 396 }, 99, 99 },
        { "a single row", { 0, 201, 396, 202 }, 99, 99 },
        { "the right edge's columns, a quarter", { 330, 0, 396, 396 }, 99, 99 },
        { "a single column", { 200, 0, 201, 396 }, 99, 99 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source = RandomBlackOutside(396, c.content, 396);
        for (BlendInstructions instructions : AvailableBlendInstructions()) {
            SCOPED_TRACE(testing::Message() << "instructions " << static_cast<int>(instructions));
            Bitmap whole(c.width, c.height, PixelFormat::Bgr24);
            Bitmap knowing(c.width, c.height, PixelFormat::Bgr24);
            ASSERT_TRUE(SmoothStretch(source, whole, 0, 0, 396, 396, instructions));
            // The content rectangle is a promise by the caller that everything outside it is
            // black. The function is free to skip those parts, so the source is built to keep the
            // promise.
            ASSERT_TRUE(SmoothStretchOverBlack(source, c.content, knowing, 0, 0, 396, 396, instructions));
            EXPECT_TRUE(PixelBytes(knowing) == PixelBytes(whole));
        }
    }
}

// One scratch kept over resamples of other sizes, zooms and contents, in an order that goes
// back to sizes it has seen, gives each the bytes of a resample with none: nothing it keeps
// from one resample shows in the next (the rows a shrink leaves black among them).
TEST(SmoothStretchOverBlack, AKeptScratchGivesTheBytesOfAFreshOne)
{
    const BlackOutsideCase cases[] = {
        { "everything, enlarging", { 0, 0, 88, 88 }, 88, 350, 350 },
        { "a band, enlarging", { 0, 30, 88, 50 }, 88, 350, 350 },
        { "everything, shrinking to a quarter", { 0, 0, 396, 396 }, 396, 99, 99 },
        { "a band, shrinking to a quarter", { 40, 150, 300, 210 }, 396, 99, 99 },
        { "the band moved right, shrinking to a quarter", { 120, 140, 380, 200 }, 396, 99, 99 },
        { "the top edge, shrinking to a quarter", { 0, 0, 396, 37 }, 396, 99, 99 },
        { "everything again, shrinking to a quarter", { 0, 0, 396, 396 }, 396, 99, 99 },
        { "nothing, shrinking to a quarter", { 0, 0, 0, 0 }, 396, 99, 99 },
        { "everything, wider than high", { 0, 0, 88, 88 }, 88, 500, 120 },
        { "everything, enlarging again", { 0, 0, 88, 88 }, 88, 350, 350 },
    };
    // Lives outside both loops, so each case meets what the one before it left behind.
    SmoothScratch scratch;
    // The second round makes even the first case start with a used scratch, left by the last case
    // of the round before.
    for (int round = 0; round < 2; ++round) {
        for (const BlackOutsideCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            const Bitmap source
                = RandomBlackOutside(c.sourceSide, c.content, static_cast<std::uint32_t>(c.width + 7 * round));
            Bitmap fresh(c.width, c.height, PixelFormat::Bgr24);
            Bitmap kept(c.width, c.height, PixelFormat::Bgr24);
            ASSERT_TRUE(SmoothStretchOverBlack(source, c.content, fresh, 0, 0, c.sourceSide, c.sourceSide));
            ASSERT_TRUE(SmoothStretchOverBlack(source, c.content, kept, 0, 0, c.sourceSide, c.sourceSide, scratch));
            EXPECT_TRUE(PixelBytes(kept) == PixelBytes(fresh));
        }
    }
}

namespace {

// A fed source that hands out the rows of a bitmap through a row of its own, and notes which
// rows were asked for, and which were announced to follow.
class BitmapRows final : public SourceRowFeed {
public:
    // Keeps a reference, so the bitmap must outlive the feed. The row buffer is sized for 3 bytes
    // a pixel, which limits the feed to 24-bit bitmaps.
    explicit BitmapRows(const Bitmap& bitmap)
        : bitmap_(bitmap)
        , row_(static_cast<std::size_t>(bitmap.Width()) * 3)
    {
    }

    // `run` is the number of rows, this one included, that the caller says it will ask for one
    // after the other. The returned row is good until the next call, which overwrites the same
    // buffer; a caller that holds on to an earlier row would read the wrong pixels and fail the
    // byte comparison.
    const std::uint8_t* Row(int y, int run) override
    {
        asked.push_back(y);
        runs.push_back(run);
        std::memcpy(row_.data(), bitmap_.ScanLine(y), row_.size());
        return row_.data();
    }

    // Whether each call's run named the rows that the next calls asked for.
    bool RunsCameTrue() const
    {
        for (std::size_t i = 0; i < asked.size(); ++i) {
            // A run counts the row itself, so it is at least 1, and it may not promise more calls
            // than were made. Rows 150, 151 and 152 asked for with runs 3, 2 and 1 pass; a run of
            // 2 on the last call fails.
            if (runs[i] < 1 || i + runs[i] > asked.size())
                return false;
            for (int k = 1; k < runs[i]; ++k)
                if (asked[i + k] != asked[i] + k)
                    return false;
        }
        return true;
    }

    // Filled in step with `runs`: entry i of both belongs to the same call, in the order of the
    // calls.
    std::vector<int> asked;
    std::vector<int> runs;

private:
    const Bitmap& bitmap_;
    std::vector<std::uint8_t> row_;
};

} // namespace

// A source fed row by row gives the bytes of the same source as a bitmap, with a scratch kept
// over all the cases; only rows inside the content are made, each once, and every run of
// rows announced is the rows asked for next.
TEST(SmoothStretchFed, GivesTheBytesOfTheWholeBitmap)
{
    // Content may reach beyond the source, as from row -20 to column 900, and is then expected to
    // count for the part inside. With no content the output is black and no row may be asked for.
    const BlackOutsideCase cases[] = {
        { "a band, shrinking to a quarter", { 40, 150, 300, 210 }, 396, 99, 99 },
        { "the left edge's columns, shrinking to a quarter", { 0, 0, 61, 396 }, 396, 99, 99 },
        { "content beyond the source, shrinking to a fifth", { 100, -20, 900, 300 }, 396, 79, 79 },
        { "everything, enlarging", { 0, 0, 88, 88 }, 88, 350, 350 },
        { "a corner, enlarging", { 50, 60, 88, 88 }, 88, 350, 350 },
        { "nothing", { 0, 0, 0, 0 }, 396, 99, 99 },
    };
    SmoothScratch scratch;
    for (const BlackOutsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source = RandomBlackOutside(c.sourceSide, c.content, static_cast<std::uint32_t>(c.width));
        Bitmap whole(c.width, c.height, PixelFormat::Bgr24);
        Bitmap fed(c.width, c.height, PixelFormat::Bgr24);
        ASSERT_TRUE(SmoothStretch(source, whole, 0, 0, c.sourceSide, c.sourceSide));
        // A new feed for each case, so its notes cover this stretch alone, while the scratch goes
        // on to the next.
        BitmapRows rows(source);
        ASSERT_TRUE(SmoothStretchFed(rows, c.sourceSide, c.sourceSide, c.content, fed, scratch));
        EXPECT_TRUE(PixelBytes(fed) == PixelBytes(whole));
        EXPECT_TRUE(rows.RunsCameTrue());
        // Sorted in a copy, which puts a row asked for twice next to itself for the check below.
        // The feed keeps its notes in call order.
        std::vector<int> asked = rows.asked;
        std::sort(asked.begin(), asked.end());
        EXPECT_TRUE(std::adjacent_find(asked.begin(), asked.end()) == asked.end());
        for (int y : asked)
            EXPECT_TRUE(y >= c.content.top && y < c.content.bottom) << "row " << y;
    }
}

// A fed source under 2 pixels, or a destination under 2 pixels, fails with its reason and
// asks for no row.
TEST(SmoothStretchFed, TooSmallFailsWithTheReason)
{
    Bitmap source(40, 40, PixelFormat::Bgr24);
    FillRandom(source, 3);
    SmoothScratch scratch;
    struct Case {
        int sourceWidth, sourceHeight, width, height;
        const char* reason;
    };
    // The feed's bitmap is 40 x 40 in each case; the source size that counts is the one passed in
    // the call. A height of 0 is refused with the same reason as a width of 1.
    const Case cases[] = {
        { 1, 40, 20, 20, "Source bitmap too small" },
        { 40, 0, 20, 20, "Source bitmap too small" },
        { 40, 40, 1, 20, "Destination bitmap too small" },
    };
    for (const Case& c : cases) {
        BitmapRows rows(source);
        Bitmap destination(c.width, c.height, PixelFormat::Bgr24);
        std::string failure;
        EXPECT_FALSE(
            SmoothStretchFed(rows, c.sourceWidth, c.sourceHeight, { 0, 0, 40, 40 }, destination, scratch, &failure));
        EXPECT_EQ(failure, c.reason);
        // The sizes have to be checked before the first row is fetched, so a refused call costs
        // the feed no work.
        EXPECT_TRUE(rows.asked.empty());
    }
}
