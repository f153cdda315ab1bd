#include "SmoothStretch.h"

#include "raster/Gdi.h"
#include "raster/ShufflePlan.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lupix::imaging {

float TriangleFilter(float x)
{
    const float distance = std::fabs(x);
    return distance < 1.0f ? 1.0f - distance : 0.0f;
}

std::uint8_t ClampByte(float v)
{
    if (v > 255.0f)
        return 255;
    if (!(v >= 0.0f))
        return 0;
    // Adding 2^23 leaves no bits below the units, so the float addition itself rounds v to an
    // integer, halves to even; unlike std::nearbyint it needs no library call and vectorises.
    constexpr float kUnitsOnly = 0x1p23f;
    return static_cast<std::uint8_t>((v + kUnitsOnly) - kUnitsOnly);
}

void CopyColorTable(const raster::Bitmap& from, raster::Bitmap& to)
{
    raster::RgbQuad entries[raster::kMaxColorTableEntries];
    const int read = raster::GetDIBColorTable(from, 0, raster::kMaxColorTableEntries, entries);
    raster::SetDIBColorTable(to, 0, read, entries);
}

// Lengths up to 65535 are exact in float, and one float division is correctly rounded, so the
// scales and centres below are the nearest floats to the exact quotients.
float SampleScale(int outputLength, int inputLength)
{
    return static_cast<float>(outputLength - 1) / static_cast<float>(inputLength - 1);
}

std::vector<WeightList> BuildWeightLists(int outputLength, int inputLength, float scale)
{
    std::vector<WeightList> lists;
    BuildWeightListsInto(lists, outputLength, inputLength, scale);
    return lists;
}

void BuildWeightListsInto(std::vector<WeightList>& lists, int outputLength, int inputLength, float scale)
{
    assert(outputLength >= 2 && inputLength >= 2 && scale > 0.0f);
    lists.assign(static_cast<std::size_t>(outputLength), WeightList {});
    for (int i = 0; i < outputLength; ++i) {
        const float centre = static_cast<float>(i) / scale;
        const auto first = static_cast<std::int64_t>(std::floor(static_cast<double>(centre) - 1.0));
        const auto last = static_cast<std::int64_t>(std::ceil(static_cast<double>(centre) + 1.0));
        WeightList& list = lists[static_cast<std::size_t>(i)];
        for (std::int64_t j = first; j <= last; ++j) {
            const float weight = TriangleFilter(static_cast<float>(j) - centre);
            if (weight == 0.0f)
                continue;
            std::int64_t index = j < 0 ? -j : j >= inputLength ? 2 * std::int64_t { inputLength } - 1 - j : j;
            // Reflection covers the one pixel that rounding can reach beyond each end; the clamp
            // makes any other index a read of the edge pixel rather than of foreign memory.
            index = std::clamp<std::int64_t>(index, 0, inputLength - 1);
            // Of the up to four candidates, the outer two lie more than 1 from the centre before
            // rounding, and rounding to float cannot bring a distance above 1 below it.
            assert(list.count < 3);
            list.entries[list.count++] = { static_cast<int>(index), weight };
        }
    }
}

namespace {

// The reason an operation fails; caught at the end of SmoothStretch, never seen by callers.
class ResampleFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Rows of a bitmap, or of a rectangle inside it, reached by address. Bottom-up bitmaps have a
// negative stride.
struct Rows {
    const std::uint8_t* origin = nullptr; // first byte of row 0
    std::ptrdiff_t stride = 0;

    const std::uint8_t* operator[](int y) const { return origin + y * stride; }
};

// The input rows the pass across reads: rows of a bitmap, or those a feed makes on request.
struct InputRows {
    Rows rows;
    SourceRowFeed* feed = nullptr;

    // Input row read[i], where `read` lists the input rows in the order they are read (-1 for
    // none) and i only grows from call to call; the feed learns how many consecutive rows follow.
    const std::uint8_t* Row(const std::vector<int>& read, std::size_t i)
    {
        if (feed == nullptr)
            return rows[read[i]];
        if (i >= runEnd) {
            runEnd = i + 1;
            while (runEnd < read.size() && read[runEnd] == read[runEnd - 1] + 1)
                ++runEnd;
        }
        return feed->Row(read[i], static_cast<int>(runEnd - i));
    }

    // The end of the run of consecutive rows of `read` that the last row asked for is in.
    std::size_t runEnd = 0;
};

// Output columns [begin, end) of an axis: outside them every output reads black inputs only.
struct LiveOutputs {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Zeroes the bytes of a row of `bytes` outside [begin, end): those whose inputs are all black.
inline void ZeroOutside(std::uint8_t* row, std::size_t begin, std::size_t end, std::size_t bytes)
{
    if (begin > 0)
        std::memset(row, 0, begin);
    if (end < bytes)
        std::memset(row + end, 0, bytes - end);
}

// The outputs whose lists reach an input in [low, high); the others resample black to black.
LiveOutputs LiveOutputsOf(const std::vector<WeightList>& lists, std::int64_t low, std::int64_t high)
{
    LiveOutputs live { lists.size(), 0 };
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (int e = 0; e < lists[i].count; ++e)
            if (lists[i].entries[e].index >= low && lists[i].entries[e].index < high) {
                live.begin = std::min(live.begin, i);
                live.end = i + 1;
            }
    if (live.end == 0)
        live.begin = 0;
    return live;
}

// One output value's two inputs in list order. A list of one entry becomes a pair whose second
// weight is 0: adding +0 to the first product leaves it as it is, so the result is the same.
struct TapPair {
    int first = 0;
    int second = 0;
    float firstWeight = 0.0f;
    float secondWeight = 0.0f;
};

TapPair PairOf(const WeightList& list)
{
    assert(list.count >= 0 && list.count <= 2);
    if (list.count == 0)
        return {};
    const SampleWeight& a = list.entries[0];
    const SampleWeight& b = list.count == 2 ? list.entries[1] : SampleWeight { a.index, 0.0f };
    return { a.index, b.index, a.weight, b.weight };
}

// The pixel loops of both passes blend two runs of bytes, out[k] from first[k] and second[k],
// with weights shared by the whole run (down) or a pair for each byte (across). They come in
// three instruction sets that give the same bytes, as the sums are exact up to the one
// rounding each stored value takes.

struct SharedWeights {
    float first;
    float second;

    float First(std::size_t) const { return first; }
    float Second(std::size_t) const { return second; }
};

struct OwnWeights {
    const float* first;
    const float* second;

    float First(std::size_t k) const { return first[k]; }
    float Second(std::size_t k) const { return second[k]; }
};

// The running sum after its first term is one float multiplication. The second term is added
// in double, where it is exact: weights are multiples of 2^-24 no larger than 1 and values are
// bytes, so the sum spans at most 33 bits, and the one rounding is the cast back to float.
inline std::uint8_t Blend(float firstWeight, std::uint8_t first, float secondWeight, std::uint8_t second)
{
    const float sum = firstWeight * static_cast<float>(first);
    return ClampByte(
        static_cast<float>(static_cast<double>(sum) + static_cast<double>(secondWeight) * static_cast<double>(second)));
}

template <class Weights>
void BlendSpanPortable(
    const std::uint8_t* first, const std::uint8_t* second, Weights weights, std::uint8_t* out, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        out[k] = Blend(weights.First(k), first[k], weights.Second(k), second[k]);
}

// The vector loops take sixteen bytes at a time; a run that does not end on a multiple of
// sixteen ends with its last sixteen bytes, some of them done twice with the same result, so
// that no byte outside the run is read or written. Shorter runs go the portable way.
//
// The final rounding is cvtps2dq (to nearest, halves to even, like ClampByte) and packing with
// saturation pins the values to 0..255. The one input on which this differs from ClampByte, a
// sum of 2^31 or more, is far beyond any sum of two weights up to 1 times a byte.

#if defined(__x86_64__)

// Four lanes: the first product in float, the second term added in double.
inline __m128i BlendLanesSse2(
    __m128 firstWeights, __m128 first, __m128d secondWeightsLow, __m128d secondWeightsHigh, __m128 second)
{
    const __m128 sum = _mm_mul_ps(firstWeights, first);
    const __m128d low = _mm_add_pd(_mm_cvtps_pd(sum), _mm_mul_pd(secondWeightsLow, _mm_cvtps_pd(second)));
    const __m128d high = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(sum, sum)),
        _mm_mul_pd(secondWeightsHigh, _mm_cvtps_pd(_mm_movehl_ps(second, second))));
    return _mm_cvtps_epi32(_mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
}

template <class Weights> inline __m128i BlendQuarterSse2(Weights weights, std::size_t k, __m128i first, __m128i second)
{
    const __m128 a = _mm_cvtepi32_ps(first);
    const __m128 b = _mm_cvtepi32_ps(second);
    if constexpr (std::is_same_v<Weights, SharedWeights>) {
        const __m128d secondWeights = _mm_set1_pd(weights.second);
        return BlendLanesSse2(_mm_set1_ps(weights.first), a, secondWeights, secondWeights, b);
    } else {
        const __m128 secondWeights = _mm_loadu_ps(weights.second + k);
        return BlendLanesSse2(_mm_loadu_ps(weights.first + k), a, _mm_cvtps_pd(secondWeights),
            _mm_cvtps_pd(_mm_movehl_ps(secondWeights, secondWeights)), b);
    }
}

template <class Weights>
inline void Blend16Sse2(
    const std::uint8_t* first, const std::uint8_t* second, Weights weights, std::uint8_t* out, std::size_t k)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + k));
    const __m128i aLow = _mm_unpacklo_epi8(a, zero);
    const __m128i aHigh = _mm_unpackhi_epi8(a, zero);
    const __m128i bLow = _mm_unpacklo_epi8(b, zero);
    const __m128i bHigh = _mm_unpackhi_epi8(b, zero);
    const __m128i r0 = BlendQuarterSse2(weights, k, _mm_unpacklo_epi16(aLow, zero), _mm_unpacklo_epi16(bLow, zero));
    const __m128i r1 = BlendQuarterSse2(weights, k + 4, _mm_unpackhi_epi16(aLow, zero), _mm_unpackhi_epi16(bLow, zero));
    const __m128i r2
        = BlendQuarterSse2(weights, k + 8, _mm_unpacklo_epi16(aHigh, zero), _mm_unpacklo_epi16(bHigh, zero));
    const __m128i r3
        = BlendQuarterSse2(weights, k + 12, _mm_unpackhi_epi16(aHigh, zero), _mm_unpackhi_epi16(bHigh, zero));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3)));
}

template <class Weights>
void BlendSpanSse2(
    const std::uint8_t* first, const std::uint8_t* second, Weights weights, std::uint8_t* out, std::size_t count)
{
    if (count < 16)
        return BlendSpanPortable(first, second, weights, out, count);
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16)
        Blend16Sse2(first, second, weights, out, k);
    if (k < count)
        Blend16Sse2(first, second, weights, out, count - 16);
}

#define LUPIX_AVX2_FMA __attribute__((target("avx2,fma")))

// Eight lanes. A fused multiply-add rounds once, exactly as the exact double sum cast to float.
template <class Weights>
LUPIX_AVX2_FMA inline __m128i BlendEighthAvx2(__m128i first, __m128i second, Weights weights, std::size_t k)
{
    const __m256 a = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(first));
    const __m256 b = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(second));
    __m256 firstWeights;
    __m256 secondWeights;
    if constexpr (std::is_same_v<Weights, SharedWeights>) {
        firstWeights = _mm256_set1_ps(weights.first);
        secondWeights = _mm256_set1_ps(weights.second);
    } else {
        firstWeights = _mm256_loadu_ps(weights.first + k);
        secondWeights = _mm256_loadu_ps(weights.second + k);
    }
    const __m256i sums = _mm256_cvtps_epi32(_mm256_fmadd_ps(secondWeights, b, _mm256_mul_ps(firstWeights, a)));
    return _mm_packs_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
}

// Sixteen output bytes from sixteen first and sixteen second inputs.
template <class Weights>
LUPIX_AVX2_FMA inline __m128i Blend16Avx2(__m128i first, __m128i second, Weights weights, std::size_t k)
{
    const __m128i low = BlendEighthAvx2(first, second, weights, k);
    const __m128i high
        = BlendEighthAvx2(_mm_unpackhi_epi64(first, first), _mm_unpackhi_epi64(second, second), weights, k + 8);
    return _mm_packus_epi16(low, high);
}

template <class Weights>
LUPIX_AVX2_FMA inline void Blend16Avx2(
    const std::uint8_t* first, const std::uint8_t* second, Weights weights, std::uint8_t* out, std::size_t k)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
        Blend16Avx2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + k)), weights, k));
}

template <class Weights>
LUPIX_AVX2_FMA void BlendSpanAvx2(
    const std::uint8_t* first, const std::uint8_t* second, Weights weights, std::uint8_t* out, std::size_t count)
{
    if (count < 16)
        return BlendSpanPortable(first, second, weights, out, count);
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16)
        Blend16Avx2(first, second, weights, out, k);
    if (k < count)
        Blend16Avx2(first, second, weights, out, count - 16);
}

// Across with AVX2, when enlarging: the first inputs of sixteen output bytes lie within sixteen
// bytes of the input row, and so do the second, so each sixteen are one load and one byte
// shuffle instead of a gather through memory. `first` and `second` plan the shuffles of the
// first and the second inputs; they have the same blocks.
LUPIX_AVX2_FMA void ShuffleAcrossAvx2(const std::uint8_t* row, const raster::ShufflePlan& first,
    const raster::ShufflePlan& second, OwnWeights weights, std::uint8_t* out)
{
    // Locals, as the stores below could alias the plans for all the compiler knows.
    const int blocks = first.Blocks();
    const int aligned = first.aligned;
    const int lastStart = first.bytes - 16;
    const std::int32_t* firstWindows = first.windows.data();
    const std::int32_t* secondWindows = second.windows.data();
    const std::uint8_t* firstPicks = first.Picks(0);
    const std::uint8_t* secondPicks = second.Picks(0);
    for (int block = 0; block < blocks; ++block) {
        const std::size_t start = block < aligned ? 16 * block : lastStart;
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + firstWindows[block])),
            _mm_load_si128(reinterpret_cast<const __m128i*>(firstPicks + 16 * block)));
        const __m128i b
            = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + secondWindows[block])),
                _mm_load_si128(reinterpret_cast<const __m128i*>(secondPicks + 16 * block)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + start), Blend16Avx2(a, b, weights, start));
    }
}

#endif

template <class Weights>
using BlendSpanFunction = void (*)(const std::uint8_t*, const std::uint8_t*, Weights, std::uint8_t*, std::size_t);

template <class Weights> BlendSpanFunction<Weights> BlendSpanFor(BlendInstructions instructions)
{
#if defined(__x86_64__)
    if (instructions == BlendInstructions::Avx2Fma)
        return BlendSpanAvx2<Weights>;
    if (instructions == BlendInstructions::Sse2)
        return BlendSpanSse2<Weights>;
#endif
    (void)instructions;
    return BlendSpanPortable<Weights>;
}

bool MachineRuns(BlendInstructions instructions)
{
    switch (instructions) {
    case BlendInstructions::Portable:
        return true;
    case BlendInstructions::Sse2:
#if defined(__x86_64__)
        return true;
#else
        return false;
#endif
    case BlendInstructions::Avx2Fma:
#if defined(__x86_64__)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
        return false;
#endif
    }
    return false;
}

// The gather tables of `lists` over inputWidth inputs, unless `gather` holds them already.
template <int Channels>
void PrepareGather(
    SmoothScratch::Gather& gather, int inputWidth, const std::vector<WeightList>& lists, BlendInstructions instructions)
{
    const std::size_t width = lists.size();
    if (gather.outputs == static_cast<int>(width) && gather.inputs == inputWidth && gather.channels == Channels
        && gather.instructions == instructions)
        return;
    gather.outputs = 0; // made again below; not yet valid should that throw
    const std::size_t bytes = width * Channels;
    gather.firstBytes.resize(bytes);
    gather.secondBytes.resize(bytes);
    gather.firstWeights.resize(bytes);
    gather.secondWeights.resize(bytes);
    gather.wordCopies = 0; // outputs whose inputs all lie before the last input pixel
    for (std::size_t i = 0; i < width; ++i) {
        const TapPair pair = PairOf(lists[i]);
        for (int c = 0; c < Channels; ++c) {
            gather.firstBytes[i * Channels + c] = pair.first * Channels + c;
            gather.secondBytes[i * Channels + c] = pair.second * Channels + c;
            gather.firstWeights[i * Channels + c] = pair.firstWeight;
            gather.secondWeights[i * Channels + c] = pair.secondWeight;
        }
        if (gather.wordCopies == i && std::max(pair.first, pair.second) < inputWidth - 1)
            gather.wordCopies = i + 1;
    }
    gather.first.windows.clear();
    gather.second.windows.clear();
#if defined(__x86_64__)
    if (instructions == BlendInstructions::Avx2Fma) {
        // One window of sixteen bytes for each sixteen outputs' first inputs, and one for their
        // second: none when some sixteen outputs reach further apart (shrinking, or enlarging by
        // less than a quarter). The inputs never decrease, as the planner needs.
        gather.firstInputs.resize(width);
        gather.secondInputs.resize(width);
        for (std::size_t i = 0; i < width; ++i) {
            const TapPair pair = PairOf(lists[i]);
            gather.firstInputs[i] = { pair.first, 1 };
            gather.secondInputs[i] = { pair.second, 1 };
        }
        const raster::ShufflePlanFiller plan = raster::ShufflePlanFillerFor(Channels, Channels);
        const auto rowBytes = static_cast<std::size_t>(inputWidth) * Channels;
        const int outputs = static_cast<int>(width);
        plan(gather.first, gather.firstInputs.data(), outputs, rowBytes, 16, 1);
        if (gather.first.Blocks() != 0)
            plan(gather.second, gather.secondInputs.data(), outputs, rowBytes, 16, 1);
    }
#endif
    if (gather.second.Blocks() == 0) {
        gather.firstValues.resize(bytes + 1);
        gather.secondValues.resize(bytes + 1);
    }
    gather.outputs = static_cast<int>(width);
    gather.inputs = inputWidth;
    gather.channels = Channels;
    gather.instructions = instructions;
}

// Across: each input row of `rows` becomes one row of `output`, in order, as wide as there are
// lists; a row given as -1 is black and its output row, black already, is left alone. The two
// inputs of each output byte are first gathered into two contiguous runs, so that the blending
// itself walks memory in order, as the pass down does. Outputs outside `live` read black only:
// they are zeroed rather than gathered and blended.
//
// A 24-bit pixel is gathered as four bytes, one load and one store, whose fourth byte the next
// pixel overwrites (the runs have one byte to spare). Reading the fourth byte after the last
// input pixel could leave the bitmap, so from the first output that reads the last input pixel
// on (the last few, as the indices never decrease) the three bytes are taken one by one.
template <int Channels>
void ResampleAcross(InputRows& input, int inputWidth, const std::vector<int>& rows,
    const std::vector<WeightList>& lists, LiveOutputs live, BlendInstructions instructions, raster::Bitmap& output,
    SmoothScratch::Gather& gather)
{
    PrepareGather<Channels>(gather, inputWidth, lists, instructions);
    const int height = static_cast<int>(rows.size());
    const std::size_t bytes = lists.size() * Channels;
    std::uint8_t* const outputRow0 = output.ScanLine(0);
    const std::ptrdiff_t outputStride = output.Stride();

#if defined(__x86_64__)
    if (gather.second.Blocks() != 0) {
        const OwnWeights weights { gather.firstWeights.data(), gather.secondWeights.data() };
        for (int y = 0; y < height; ++y)
            if (rows[static_cast<std::size_t>(y)] >= 0)
                ShuffleAcrossAvx2(input.Row(rows, static_cast<std::size_t>(y)), gather.first, gather.second, weights,
                    outputRow0 + y * outputStride);
        return;
    }
#endif

    const auto blendSpan = BlendSpanFor<OwnWeights>(instructions);
    const std::size_t begin = live.begin * Channels;
    const std::size_t end = live.end * Channels;
    const std::size_t wordEnd = std::max(begin, std::min(end, gather.wordCopies * Channels));
    const OwnWeights weights { gather.firstWeights.data() + begin, gather.secondWeights.data() + begin };
    const int* const firstBytes = gather.firstBytes.data();
    const int* const secondBytes = gather.secondBytes.data();
    std::uint8_t* const firstValues = gather.firstValues.data();
    std::uint8_t* const secondValues = gather.secondValues.data();
    for (int y = 0; y < height; ++y) {
        if (rows[static_cast<std::size_t>(y)] < 0)
            continue;
        std::uint8_t* out = outputRow0 + y * outputStride;
        ZeroOutside(out, begin, end, bytes);
        if (begin == end)
            continue;
        const std::uint8_t* row = input.Row(rows, static_cast<std::size_t>(y));
        std::size_t k = begin;
        if constexpr (Channels == 3) {
            for (; k < wordEnd; k += 3) {
                std::memcpy(&firstValues[k], row + firstBytes[k], 4);
                std::memcpy(&secondValues[k], row + secondBytes[k], 4);
            }
        }
        for (; k < end; ++k) {
            firstValues[k] = row[firstBytes[k]];
            secondValues[k] = row[secondBytes[k]];
        }
        blendSpan(firstValues + begin, secondValues + begin, weights, out + begin, end - begin);
    }
}

// Down: each output row blends two whole input rows, so it is done row by row rather than
// column by column; every output value depends on its own two inputs only, so the order
// changes nothing but the speed.
// Input rows marked -1 in `rows` are black; an output row made of black rows only is black.
// Bytes of a row outside [liveBegin, liveEnd) are black in every input row, and so in the output.
void ResampleDown(Rows input, std::size_t rowBytes, std::size_t liveBegin, std::size_t liveEnd,
    const std::vector<WeightList>& lists, const std::vector<int>& rows, BlendInstructions instructions,
    raster::Bitmap& output)
{
    const auto blendSpan = BlendSpanFor<SharedWeights>(instructions);
    std::uint8_t* const outputRow0 = output.ScanLine(0);
    const std::ptrdiff_t outputStride = output.Stride();
    for (std::size_t j = 0; j < lists.size(); ++j) {
        const TapPair pair = PairOf(lists[j]);
        std::uint8_t* out = outputRow0 + static_cast<std::ptrdiff_t>(j) * outputStride;
        if (liveBegin == liveEnd
            || (rows[static_cast<std::size_t>(pair.first)] < 0 && rows[static_cast<std::size_t>(pair.second)] < 0)) {
            std::memset(out, 0, rowBytes);
            continue;
        }
        ZeroOutside(out, liveBegin, liveEnd, rowBytes);
        blendSpan(input[pair.first] + liveBegin, input[pair.second] + liveBegin,
            SharedWeights { pair.firstWeight, pair.secondWeight }, out + liveBegin, liveEnd - liveBegin);
    }
}

Rows RowsOf(const raster::Bitmap& bitmap, int left, int top)
{
    return { bitmap.ScanLine(top) + static_cast<std::ptrdiff_t>(left) * raster::BytesPerPixel(bitmap.Format()),
        bitmap.Stride() };
}

// The lists of an axis, unless `cached` holds them already.
const std::vector<WeightList>& ListsOf(SmoothScratch::Lists& cached, int outputs, int inputs)
{
    if (cached.outputs != outputs || cached.inputs != inputs) {
        cached.outputs = 0; // made again below; not yet valid should that throw
        BuildWeightListsInto(cached.lists, outputs, inputs, SampleScale(outputs, inputs));
        cached.outputs = outputs;
        cached.inputs = inputs;
    }
    return cached.lists;
}

// The part of the input, in input coordinates, outside which it is black.
struct InputContent {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// Both passes over an input of at least 2 x 2 pixels of `format` (24- or 8-bit, with the colour
// table of `table` for 8-bit) onto a destination of that format and at least 2 x 2 pixels.
void ResampleRows(InputRows input, raster::PixelFormat format, const raster::Bitmap* table, int inputWidth,
    int inputHeight, const InputContent& content, raster::Bitmap& destination, BlendInstructions instructions,
    SmoothScratch& scratch)
{
    const int outputWidth = destination.Width();
    const int outputHeight = destination.Height();
    // A row outside the content reads black only, and black resamples to black.
    auto black = [&](int row) { return row < content.top || row >= content.bottom; };
    // The input row that each row of the intermediate bitmap resamples, -1 for a black one,
    // whose row of the black intermediate bitmap needs no work. Each output row blends at most two
    // input rows: shrinking to less than half, most input rows are read by none, so only the
    // rows the pass down reads go across, every black one of them as one shared black row, and
    // the pass's lists are made to count in intermediate rows.
    const std::vector<WeightList>* downLists = &ListsOf(scratch.down, outputHeight, inputHeight);
    std::vector<int>& rowsRead = scratch.rowsRead;
    rowsRead.clear();
    if (outputHeight < inputHeight / 2) {
        std::vector<int>& inputRows = scratch.inputRows;
        std::vector<int>& entryPlaces = scratch.entryPlaces;
        if (scratch.rowsOutputs != outputHeight || scratch.rowsInputs != inputHeight) {
            scratch.rowsOutputs = 0; // made again below; not yet valid should that throw
            inputRows.clear();
            for (const WeightList& list : *downLists) {
                const TapPair pair = PairOf(list);
                inputRows.push_back(pair.first);
                inputRows.push_back(pair.second);
            }
            std::sort(inputRows.begin(), inputRows.end());
            inputRows.erase(std::unique(inputRows.begin(), inputRows.end()), inputRows.end());
            entryPlaces.clear();
            for (const WeightList& list : *downLists)
                for (int e = 0; e < list.count; ++e)
                    entryPlaces.push_back(
                        static_cast<int>(std::lower_bound(inputRows.begin(), inputRows.end(), list.entries[e].index)
                            - inputRows.begin()));
            scratch.rowsOutputs = outputHeight;
            scratch.rowsInputs = inputHeight;
        }
        std::vector<int>& intermediateRow = scratch.intermediateRow;
        intermediateRow.resize(inputRows.size());
        int blackRow = -1;
        for (std::size_t i = 0; i < inputRows.size(); ++i) {
            if (!black(inputRows[i])) {
                intermediateRow[i] = static_cast<int>(rowsRead.size());
                rowsRead.push_back(inputRows[i]);
                continue;
            }
            if (blackRow < 0) {
                blackRow = static_cast<int>(rowsRead.size());
                rowsRead.push_back(-1);
            }
            intermediateRow[i] = blackRow;
        }
        scratch.downRead.assign(downLists->begin(), downLists->end());
        std::size_t place = 0;
        for (WeightList& list : scratch.downRead)
            for (int e = 0; e < list.count; ++e)
                list.entries[e].index = intermediateRow[static_cast<std::size_t>(entryPlaces[place++])];
        downLists = &scratch.downRead;
    } else {
        rowsRead.resize(static_cast<std::size_t>(inputHeight));
        for (int row = 0; row < inputHeight; ++row)
            rowsRead[static_cast<std::size_t>(row)] = black(row) ? -1 : row;
    }
    // The intermediate bitmap is kept when it has the size already; its black rows, which the
    // pass across leaves alone, are then cleared, as a new bitmap's would be black.
    raster::Bitmap& intermediate = scratch.intermediate;
    const int intermediateHeight = static_cast<int>(rowsRead.size());
    if (intermediate.Width() == outputWidth && intermediate.Height() == intermediateHeight
        && intermediate.Format() == format) {
        for (int y = 0; y < intermediateHeight; ++y)
            if (rowsRead[static_cast<std::size_t>(y)] < 0)
                std::memset(intermediate.ScanLine(y), 0, intermediate.RowBytes());
    } else {
        intermediate = raster::Bitmap {};
        intermediate = raster::Bitmap(outputWidth, intermediateHeight, format);
    }
    if (format == raster::PixelFormat::Indexed8)
        CopyColorTable(*table, intermediate);

    const std::vector<WeightList>& acrossLists = ListsOf(scratch.across, outputWidth, inputWidth);
    // A column outside the content is black too: the outputs that read only such columns
    // (most of a wide source square lies off the screen) are black.
    const LiveOutputs live = LiveOutputsOf(acrossLists, content.left, content.right);
    const auto pixelBytes = static_cast<std::size_t>(raster::BytesPerPixel(format));
    if (format == raster::PixelFormat::Bgr24)
        ResampleAcross<3>(input, inputWidth, rowsRead, acrossLists, live, instructions, intermediate, scratch.gather);
    else
        ResampleAcross<1>(input, inputWidth, rowsRead, acrossLists, live, instructions, intermediate, scratch.gather);
    ResampleDown(RowsOf(intermediate, 0, 0), static_cast<std::size_t>(outputWidth) * pixelBytes,
        live.begin * pixelBytes, live.end * pixelBytes, *downLists, rowsRead, instructions, destination);
}

bool Resample(const raster::Bitmap& source, const raster::Rect& content, raster::Bitmap& destination, int left, int top,
    int right, int bottom, BlendInstructions instructions, SmoothScratch& scratch)
{
    const int outputWidth = destination.Width();
    const int outputHeight = destination.Height();
    const raster::PixelFormat format = source.Format();
    const bool resampled = format == raster::PixelFormat::Bgr24 || format == raster::PixelFormat::Indexed8;

    // The rectangle is copied into a work bitmap whose parts outside the source stay black (a
    // new bitmap is black already). A rectangle inside the source would be copied unchanged, so
    // it is read where it lies; a bitmap without pixels then still carries the colour table the
    // work bitmap would have had. Source and destination may then be one bitmap: the source is
    // read only by the pass across, which is over before the destination's pixels are written.
    const std::int64_t width = std::int64_t { right } - left;
    const std::int64_t height = std::int64_t { bottom } - top;
    const bool readInPlace
        = left >= 0 && top >= 0 && right <= source.Width() && bottom <= source.Height() && width >= 0 && height >= 0;
    raster::Bitmap work = readInPlace
        ? raster::Bitmap(0, 0, format)
        : raster::Bitmap(raster::ClampToInt32(width), raster::ClampToInt32(height), format);
    if (format == raster::PixelFormat::Indexed8)
        CopyColorTable(source, work);
    if (!readInPlace && resampled) {
        raster::Surface surface(work);
        raster::BitBlt(surface, 0, 0, work.Width(), work.Height(), source, left, top, raster::SRCCOPY);
    }

    const int inputWidth = static_cast<int>(width);
    const int inputHeight = static_cast<int>(height);
    if (inputWidth < 2 || inputHeight < 2)
        throw ResampleFailure("Source bitmap too small");
    if (!resampled) {
        // Nothing is resampled in other formats; the destination only takes the format.
        destination.SetPixelFormat(format);
        return true;
    }

    destination.SetPixelFormat(format);
    if (format == raster::PixelFormat::Indexed8)
        CopyColorTable(work, destination);
    // Under 2 output pixels there is no scale that puts the first and last output on the first
    // and last input.
    if (outputWidth < 2 || outputHeight < 2)
        throw ResampleFailure("Destination bitmap too small");

    const raster::Rect inside = raster::Intersect(content, source.Bounds());
    const InputContent inputContent { std::int64_t { inside.left } - left, std::int64_t { inside.top } - top,
        std::int64_t { inside.right } - left, std::int64_t { inside.bottom } - top };
    const InputRows input { readInPlace ? RowsOf(source, left, top) : RowsOf(work, 0, 0) };
    ResampleRows(input, format, &work, inputWidth, inputHeight, inputContent, destination, instructions, scratch);
    return true;
}

// Copying the reason can itself run out of memory; the result false must still get out.
void Report(std::string* failure, const char* reason) noexcept
{
    if (failure == nullptr)
        return;
    try {
        *failure = reason;
    } catch (...) {
        failure->clear();
    }
}

} // namespace

std::vector<BlendInstructions> AvailableBlendInstructions()
{
    std::vector<BlendInstructions> available;
    for (BlendInstructions instructions :
        { BlendInstructions::Portable, BlendInstructions::Sse2, BlendInstructions::Avx2Fma })
        if (MachineRuns(instructions))
            available.push_back(instructions);
    return available;
}

namespace {

BlendInstructions Fastest()
{
    static const BlendInstructions fastest = AvailableBlendInstructions().back();
    return fastest;
}

} // namespace

bool SmoothStretch(const raster::Bitmap& source, raster::Bitmap& destination, int left, int top, int right, int bottom,
    std::string* failure)
{
    return SmoothStretchOverBlack(source, source.Bounds(), destination, left, top, right, bottom, Fastest(), failure);
}

bool SmoothStretch(const raster::Bitmap& source, raster::Bitmap& destination, int left, int top, int right, int bottom,
    BlendInstructions instructions, std::string* failure)
{
    return SmoothStretchOverBlack(
        source, source.Bounds(), destination, left, top, right, bottom, instructions, failure);
}

bool SmoothStretchOverBlack(const raster::Bitmap& source, const raster::Rect& content, raster::Bitmap& destination,
    int left, int top, int right, int bottom, std::string* failure)
{
    return SmoothStretchOverBlack(source, content, destination, left, top, right, bottom, Fastest(), failure);
}

bool SmoothStretchOverBlack(const raster::Bitmap& source, const raster::Rect& content, raster::Bitmap& destination,
    int left, int top, int right, int bottom, BlendInstructions instructions, std::string* failure)
{
    try {
        SmoothScratch scratch;
        if (!MachineRuns(instructions))
            instructions = BlendInstructions::Portable;
        return Resample(source, content, destination, left, top, right, bottom, instructions, scratch);
    } catch (const std::exception& error) {
        Report(failure, error.what());
    } catch (...) {
        Report(failure, "Resampling failed");
    }
    return false;
}

bool SmoothStretchOverBlack(const raster::Bitmap& source, const raster::Rect& content, raster::Bitmap& destination,
    int left, int top, int right, int bottom, SmoothScratch& scratch, std::string* failure)
{
    try {
        return Resample(source, content, destination, left, top, right, bottom, Fastest(), scratch);
    } catch (const std::exception& error) {
        Report(failure, error.what());
    } catch (...) {
        Report(failure, "Resampling failed");
    }
    return false;
}

bool SmoothStretchFed(SourceRowFeed& feed, int width, int height, const raster::Rect& content,
    raster::Bitmap& destination, SmoothScratch& scratch, std::string* failure)
{
    try {
        if (width < 2 || height < 2)
            throw ResampleFailure("Source bitmap too small");
        destination.SetPixelFormat(raster::PixelFormat::Bgr24);
        if (destination.Width() < 2 || destination.Height() < 2)
            throw ResampleFailure("Destination bitmap too small");
        const raster::Rect inside = raster::Intersect(content, { 0, 0, width, height });
        ResampleRows({ {}, &feed }, raster::PixelFormat::Bgr24, nullptr, width, height,
            { inside.left, inside.top, inside.right, inside.bottom }, destination, Fastest(), scratch);
        return true;
    } catch (const std::exception& error) {
        Report(failure, error.what());
    } catch (...) {
        Report(failure, "Resampling failed");
    }
    return false;
}

} // namespace lupix::imaging
