#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

// Numbers from the fuzzer's bytes, shaped so that most land where the code does its work
// and some land on the edges of the 32-bit range, where offsets and far edges overflow.
namespace fuzzing {

inline int Pin(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// Mostly in [low, high]; otherwise anywhere in the int range or on one of its edges.
inline int Coordinate(FuzzedDataProvider& input, std::int64_t low, std::int64_t high)
{
    static constexpr int kEdges[]
        = { INT_MIN, INT_MIN + 1, -65536, -1, 0, 1, 65535, 65536, INT_MAX - 1, INT_MAX, 1 << 30, -(1 << 30) };
    switch (input.ConsumeIntegralInRange(0, 7)) {
    case 6:
        return input.ConsumeIntegral<int>();
    case 7:
        return input.PickValueInArray(kEdges);
    default:
        return input.ConsumeIntegralInRange(Pin(low), Pin(std::max(low, high)));
    }
}

// An extent of a block: mostly up to `reach` either way, sometimes anywhere.
inline int Extent(FuzzedDataProvider& input, int reach) { return Coordinate(input, -reach, reach); }

inline std::uint8_t Byte(FuzzedDataProvider& input) { return input.ConsumeIntegral<std::uint8_t>(); }

} // namespace fuzzing
