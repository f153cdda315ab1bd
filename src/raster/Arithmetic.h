#pragma once

#include <cmath>
#include <cstdint>

// Exact integer arithmetic shared by the raster layer and everything drawn on it: the
// rounding and stepping rules that pictures depend on.
namespace lupix::raster {

__extension__ typedef __int128 Int128;

// a * b / c through a 64-bit product, rounded to the nearest integer with halves away from
// zero. A zero divisor, or a result outside the 32-bit range, gives -1 (the Windows rule).
constexpr int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    std::int64_t product = std::int64_t { a } * b;
    std::int64_t divisor = c;
    bool negative = (product < 0) != (divisor < 0);
    std::uint64_t magnitude
        = product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    std::uint64_t d = divisor < 0 ? 0 - static_cast<std::uint64_t>(divisor) : static_cast<std::uint64_t>(divisor);
    std::uint64_t quotient = (magnitude + d / 2) / d;
    if (quotient > 0x7FFFFFFFu + (negative ? 1u : 0u))
        return -1;
    return negative ? static_cast<int>(-static_cast<std::int64_t>(quotient)) : static_cast<int>(quotient);
}

static_assert(MulDiv(200, 1, 2) == 100);
static_assert(MulDiv(200, 1, 3) == 67); // 66.67
static_assert(MulDiv(200, 2, 3) == 133); // 133.33
static_assert(MulDiv(200, 4, 1) == 800);
static_assert(MulDiv(300, 1, 8) == 38); // 37.5, half away from zero
static_assert(MulDiv(-300, 1, 8) == -38);
static_assert(MulDiv(5, 300, 38) == 39); // 39.47
static_assert(MulDiv(1, 1, 0) == -1);
static_assert(MulDiv(0x7FFFFFFF, 2, 1) == -1);
static_assert(MulDiv(INT32_MIN, 1, 1) == INT32_MIN);

// A coordinate computed in 64 bits, pinned to the signed 32-bit range of screen coordinates:
// edges of shapes near the end of that range lie beyond it, where nothing is drawn anyway.
constexpr int ClampToInt32(std::int64_t v)
{
    return static_cast<int>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

static_assert(ClampToInt32(std::int64_t { INT32_MAX } + 1) == INT32_MAX && ClampToInt32(-5) == -5);

// Rounds numerator / denominator (denominator > 0) to the nearest integer, halves to even:
// the rule for real-to-integer conversions such as the grid divisor.
constexpr std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    std::int64_t twice = remainder * 2;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

static_assert(RoundHalfEven(201, 4) == 50); // 50.25
static_assert(RoundHalfEven(301, 8) == 38); // 37.625
static_assert(RoundHalfEven(201, 64) == 3); // 3.14
static_assert(RoundHalfEven(5, 2) == 2); // 2.5 to even
static_assert(RoundHalfEven(7, 2) == 4); // 3.5 to even
static_assert(RoundHalfEven(-5, 2) == -2);

// Floor of a / b for b != 0, exact for every 128-bit operand. Operands that fit 64 bits are
// divided in 64 bits: a 128-bit division costs several times as much.
constexpr Int128 FloorDiv(Int128 a, Int128 b)
{
    if (a == static_cast<std::int64_t>(a) && b == static_cast<std::int64_t>(b) && b != -1) {
        const auto narrowA = static_cast<std::int64_t>(a);
        const auto narrowB = static_cast<std::int64_t>(b);
        const std::int64_t q = narrowA / narrowB;
        return q - ((narrowA % narrowB != 0) && ((narrowA < 0) != (narrowB < 0)) ? 1 : 0);
    }
    Int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        q -= 1;
    return q;
}

static_assert(FloorDiv(-1, 2) == -1 && FloorDiv(1, 2) == 0 && FloorDiv(-4, 2) == -2 && FloorDiv(3, -2) == -2);
static_assert(FloorDiv(Int128 { 1 } << 80, -3) == -(((Int128 { 1 } << 80) + 2) / 3)
    && FloorDiv(INT64_MIN, -1) == -Int128 { INT64_MIN });

// floor((numerator + k * step) / denominator) for k = 0, 1, 2, ..., one step at a time
// (denominator > 0): stretches and lines need one such quotient per pixel, and a step costs
// no division. step and denominator must fit comfortably in 62 bits. Quotient is the type the
// quotients are kept in: Int128, or std::int64_t where every quotient of the walk fits it (all
// of a bitmap-sized stretch, every line), so that a step costs no 128-bit addition.
template <class Quotient> class SteppedQuotient {
public:
    SteppedQuotient(Int128 numerator, std::int64_t step, std::int64_t denominator)
        : quotient_(static_cast<Quotient>(FloorDiv(numerator, denominator)))
        , remainder_(static_cast<std::int64_t>(numerator - Int128 { quotient_ } * denominator))
        , stepQuotient_(static_cast<std::int64_t>(FloorDiv(step, denominator)))
        , stepRemainder_(step - stepQuotient_ * denominator)
        , wrap_(denominator - stepRemainder_)
    {
    }
    Quotient Value() const { return quotient_; }
    void Step()
    {
        const std::int64_t wrapped = remainder_ - wrap_;
        const std::int64_t kept = remainder_ + stepRemainder_;
        const bool carry = wrapped >= 0;
        remainder_ = carry ? wrapped : kept;
        quotient_ += stepQuotient_ + (carry ? 1 : 0);
    }

private:
    Quotient quotient_;
    std::int64_t remainder_; // in [0, denominator)
    std::int64_t stepQuotient_;
    std::int64_t stepRemainder_;
    std::int64_t wrap_; // a step wraps the remainder when it is at least this
};

} // namespace lupix::raster
