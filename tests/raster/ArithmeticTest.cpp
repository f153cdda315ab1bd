#include "raster/Arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace lupix::raster;

namespace {

// Walks both widths of the stepped quotient alongside the division it stands for.
template <class Quotient>
void ExpectSteppedQuotientDivides(Int128 numerator, std::int64_t step, std::int64_t denominator)
{
    SteppedQuotient<Quotient> stepped(numerator, step, denominator);
    for (int k = 0; k < 300; ++k) {
        const Int128 expected = FloorDiv(numerator + Int128 { k } * step, denominator);
        ASSERT_TRUE(Int128 { stepped.Value() } == expected)
            << "numerator " << static_cast<std::int64_t>(numerator) << " step " << step << " denominator "
            << denominator << " k " << k;
        stepped.Step();
    }
}

} // namespace

TEST(GdiArithmetic, SteppedQuotientFollowsTheDivisionAtBothWidths)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> small(-5000, 5000);
    std::uniform_int_distribution<std::int64_t> large(-(std::int64_t { 1 } << 40), std::int64_t { 1 } << 40);
    for (int trial = 0; trial < 2000; ++trial) {
        const bool wide = trial % 2 == 0;
        const Int128 numerator = wide ? large(random) : small(random);
        const std::int64_t step = wide ? large(random) / 3 : small(random);
        std::int64_t denominator = (wide ? large(random) : small(random));
        denominator = denominator < 0 ? -denominator : denominator;
        if (denominator == 0)
            denominator = 1;
        ExpectSteppedQuotientDivides<std::int64_t>(numerator, step, denominator);
        ExpectSteppedQuotientDivides<Int128>(numerator, step, denominator);
    }
    // Exact quotients, and a step that is a whole multiple of the denominator.
    ExpectSteppedQuotientDivides<std::int64_t>(0, 6, 3);
    ExpectSteppedQuotientDivides<std::int64_t>(-7, -6, 3);
    ExpectSteppedQuotientDivides<std::int64_t>(5, 1, 1);
    // Quotients beyond 64 bits need the wide form.
    ExpectSteppedQuotientDivides<Int128>(Int128 { 1 } << 100, -(std::int64_t { 1 } << 61), 7);
    ExpectSteppedQuotientDivides<Int128>(-(Int128 { 1 } << 90), std::int64_t { 1 } << 60, 3);
}

TEST(GdiArithmetic, FloorDivRoundsDownAtEveryWidth)
{
    EXPECT_TRUE(FloorDiv(7, 2) == 3);
    EXPECT_TRUE(FloorDiv(-7, 2) == -4);
    EXPECT_TRUE(FloorDiv(7, -2) == -4);
    EXPECT_TRUE(FloorDiv(-7, -2) == 3);
    EXPECT_TRUE(FloorDiv(INT64_MIN, -1) == -Int128 { INT64_MIN });
    EXPECT_TRUE(FloorDiv(INT64_MIN, 2) == INT64_MIN / 2);
    EXPECT_TRUE(FloorDiv(-(Int128 { 1 } << 70) - 1, Int128 { 1 } << 70) == -2);
    EXPECT_TRUE(FloorDiv(Int128 { 1 } << 70, -(Int128 { 1 } << 69)) == -2);
}

TEST(GdiArithmetic, ClampToInt32PinsToTheIntRange)
{
    EXPECT_EQ(ClampToInt32(0), 0);
    EXPECT_EQ(ClampToInt32(INT32_MAX), INT32_MAX);
    EXPECT_EQ(ClampToInt32(INT32_MIN), INT32_MIN);
    EXPECT_EQ(ClampToInt32(std::int64_t { INT32_MAX } + 1), INT32_MAX);
    EXPECT_EQ(ClampToInt32(std::int64_t { INT32_MIN } - 1), INT32_MIN);
    EXPECT_EQ(ClampToInt32(INT64_MAX), INT32_MAX);
    EXPECT_EQ(ClampToInt32(INT64_MIN), INT32_MIN);
}
