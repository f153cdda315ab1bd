#include "Arithmetic.h"
#include "PixelSpan.h"
#include "StretchInstructions.h"
#include "Transfer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gdi {

namespace {

// The source pixels [begin, begin + count) that feed one destination pixel.
struct SourceRun {
    int begin;
    int count;

    friend bool operator==(const SourceRun&, const SourceRun&) = default;
};

// One axis of a stretch: the destination pixels [first, last) that have a source pixel
// inside the source bitmap, and the run that feeds each of them (allocated uninitialised:
// every run is written once, and zeroing them first is a cost small stretches notice).
struct Axis {
    int first = 0;
    int last = 0;
    std::unique_ptr<SourceRun[]> runs;

    std::span<SourceRun> Runs() const { return { runs.get(), static_cast<std::size_t>(last - first) }; }
};

// FloorDiv(a, b) for b > 0, in 64 bits where a fits them: a 128-bit division costs several
// times as much, and a stretch needs a few per axis.
Int128 FloorQuotient(Int128 a, std::int64_t b)
{
    if (a != static_cast<std::int64_t>(a))
        return FloorDiv(a, b);
    const auto narrow = static_cast<std::int64_t>(a);
    const std::int64_t quotient = narrow / b;
    return quotient - (narrow % b < 0 ? 1 : 0);
}

// SteppedQuotient with a 64-bit quotient, for axes whose numerators stay far below 2^63:
// every axis of a bitmap-sized stretch. A step then costs no 128-bit addition.
class SteppedQuotient64 {
public:
    SteppedQuotient64(Int128 numerator, std::int64_t step, std::int64_t denominator)
        : quotient_(static_cast<std::int64_t>(FloorQuotient(numerator, denominator)))
        , remainder_(static_cast<std::int64_t>(numerator - Int128 { quotient_ } * denominator))
        , stepQuotient_(static_cast<std::int64_t>(FloorQuotient(step, denominator)))
        , stepRemainder_(step - stepQuotient_ * denominator)
        , wrap_(denominator - stepRemainder_)
    {
    }
    std::int64_t Value() const { return quotient_; }
    void Step()
    {
        const std::int64_t wrapped = remainder_ - wrap_;
        const std::int64_t kept = remainder_ + stepRemainder_;
        const bool carry = wrapped >= 0;
        remainder_ = carry ? wrapped : kept;
        quotient_ += stepQuotient_ + (carry ? 1 : 0);
    }

private:
    std::int64_t quotient_;
    std::int64_t remainder_; // in [0, denominator)
    std::int64_t stepQuotient_;
    std::int64_t stepRemainder_;
    std::int64_t wrap_; // a step wraps the remainder when it is at least this
};

// Both extents up to 2^30: (2i + 1) * m stays below 2^62 and the source start below 2^33.
constexpr std::int64_t kSmallExtent = std::int64_t { 1 } << 30;

// The k in [0, count) for which floor((numerator + k * step) / denominator) >= threshold
// (denominator > 0, step != 0): a prefix or a suffix, as the quotient falls or rises with k.
struct KRange {
    Int128 begin;
    Int128 end;
};

KRange AtLeast(Int128 numerator, std::int64_t step, std::int64_t denominator, Int128 threshold, Int128 count)
{
    // numerator + k * step >= threshold * denominator
    const Int128 gap = threshold * denominator - numerator;
    if (step > 0)
        return { -FloorQuotient(-gap, step), count }; // k >= ceil(gap / step)
    return { 0, FloorQuotient(-gap, -step) + 1 }; // k <= floor(-gap / -step)
}

// The runs of the destination pixels k in [0, count) of the axis whose first source pixel
// is first(k) + sourceStart and, reducing, whose run ends at last(k) + sourceStart; every run
// has a source pixel in [0, sourceLimit).
template <bool Enlarging, class Quotient>
void StepRuns(
    SourceRun* runs, std::int64_t count, Quotient first, Quotient last, std::int64_t sourceStart, int sourceLimit)
{
    for (std::int64_t k = 0; k < count; ++k) {
        const auto from = first.Value() + sourceStart;
        first.Step();
        if constexpr (Enlarging) {
            runs[k] = { static_cast<int>(from), 1 };
        } else {
            const auto to = last.Value() + sourceStart;
            last.Step();
            const int begin = from < 0 ? 0 : static_cast<int>(from);
            runs[k] = { begin, (to > sourceLimit ? sourceLimit : static_cast<int>(to)) - begin };
        }
    }
}

template <class Quotient>
void FillRuns(SourceRun* runs, std::int64_t count, bool enlarging, Int128 firstNumerator, Int128 lastNumerator,
    std::int64_t step, std::int64_t denominator, std::int64_t sourceStart, int sourceLimit)
{
    const Quotient first(firstNumerator, step, denominator);
    if (enlarging)
        StepRuns<true>(runs, count, first, first, sourceStart, sourceLimit);
    else
        StepRuns<false>(runs, count, first, Quotient(lastNumerator, step, denominator), sourceStart, sourceLimit);
}

// destinationStart and destinationLength (> 0) are in device pixels; sourceStart and
// sourceLength (> 0) in source pixels; visibleLength is the destination bitmap's extent and
// sourceLimit the source bitmap's.
Axis BuildAxis(std::int64_t destinationStart, std::int64_t destinationLength, std::int64_t sourceStart,
    std::int64_t sourceLength, bool mirror, int visibleLength, int sourceLimit)
{
    Axis axis;
    const std::int64_t begin = std::max<std::int64_t>(destinationStart, 0);
    const std::int64_t end = std::min<std::int64_t>(destinationStart + destinationLength, visibleLength);
    if (begin >= end)
        return axis;
    const std::int64_t n = destinationLength;
    const std::int64_t m = sourceLength;
    const std::int64_t direction = mirror ? -1 : 1;
    // Visible pixel k (device pixel begin + k) has index i0 + k * direction along the
    // unmirrored destination.
    const Int128 i0 = mirror ? n - 1 - (begin - destinationStart) : begin - destinationStart;
    const bool enlarging = n >= m;
    // Enlarging: first = floor((2i + 1) m / 2n). Reducing: first = floor(i m / n) and
    // last = floor((i + 1) m / n).
    const Int128 firstNumerator = enlarging ? (2 * i0 + 1) * m : i0 * m;
    const Int128 lastNumerator = enlarging ? firstNumerator : (i0 + 1) * m;
    const std::int64_t step = enlarging ? 2 * m * direction : m * direction;
    const std::int64_t denominator = enlarging ? 2 * n : n;

    // A pixel has a source when its run reaches past source pixel 0 (last >= 1 - sourceStart,
    // or first >= -sourceStart enlarging) and starts before sourceLimit.
    const Int128 count = end - begin;
    const KRange reaches
        = AtLeast(lastNumerator, step, denominator, (enlarging ? 0 : 1) - Int128 { sourceStart }, count);
    const KRange beyond = AtLeast(firstNumerator, step, denominator, Int128 { sourceLimit } - sourceStart, count);
    // The pixels that reach in and do not start beyond: the runs rise with k when step > 0,
    // so that `beyond` is a suffix, and fall otherwise.
    Int128 fed = std::max<Int128>(reaches.begin, 0);
    Int128 fedEnd = std::min<Int128>(reaches.end, count);
    if (step > 0)
        fedEnd = std::min(fedEnd, beyond.begin);
    else
        fed = std::max(fed, beyond.end);
    if (fed >= fedEnd)
        return axis;

    const auto fedCount = static_cast<std::int64_t>(fedEnd - fed);
    axis.first = static_cast<int>(begin + fed);
    axis.last = static_cast<int>(begin + fedEnd);
    axis.runs = std::make_unique_for_overwrite<SourceRun[]>(static_cast<std::size_t>(fedCount));
    const Int128 skip = fed * step;
    if (n <= kSmallExtent && m <= kSmallExtent)
        FillRuns<SteppedQuotient64>(axis.runs.get(), fedCount, enlarging, firstNumerator + skip, lastNumerator + skip,
            step, denominator, sourceStart, sourceLimit);
    else
        FillRuns<SteppedQuotient>(axis.runs.get(), fedCount, enlarging, firstNumerator + skip, lastNumerator + skip,
            step, denominator, sourceStart, sourceLimit);
    return axis;
}

// Fills count pixels of `out` (source format) from source rows rows.begin.. and the column
// runs, combining several source pixels by AND. For transfers that go through colours.
template <int Bytes>
void GatherRow(const Bitmap& source, SourceRun rows, const SourceRun* columns, int count, std::uint8_t* out)
{
    for (int r = 0; r < rows.count; ++r) {
        const std::uint8_t* line = source.ScanLine(rows.begin + r);
        std::uint8_t* pixel = out;
        for (int k = 0; k < count; ++k, pixel += Bytes) {
            const SourceRun run = columns[k];
            const std::uint8_t* in = line + static_cast<std::ptrdiff_t>(run.begin) * Bytes;
            std::uint8_t value[Bytes];
            std::memcpy(value, in, Bytes);
            for (int c = 1; c < run.count; ++c)
                for (int b = 0; b < Bytes; ++b)
                    value[b] &= in[c * Bytes + b];
            if (r == 0) {
                std::memcpy(pixel, value, Bytes);
            } else {
                for (int b = 0; b < Bytes; ++b)
                    pixel[b] &= value[b];
            }
        }
    }
}

using GatherFunction = void (*)(const Bitmap&, SourceRun, const SourceRun*, int, std::uint8_t*);

GatherFunction GatherFor(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Indexed8:
        return GatherRow<1>;
    case PixelFormat::Bgrx32:
        return GatherRow<4>;
    case PixelFormat::Bgr24:
        break;
    }
    return GatherRow<3>;
}

// Between two true-colour formats, or from 8 bits to 8 bits, a destination pixel is made
// from source pixels byte for byte: byte c of the destination pixel is the AND of byte c of
// its source pixels where the source has such a byte (a 24-bit source has no fourth byte:
// a 32-bit destination gets 0xFF there), with the colour bytes inverted for NOTSRCCOPY. A
// pixel is worked on as one 4-byte word: what each destination byte becomes is then
// (word ^ flip) | set, the same for every pixel of the call.
struct PixelMasks {
    std::uint32_t flip = 0;
    std::uint32_t set = 0;
    // The same for the sixteen bytes of a shuffled block, which starts on a pixel boundary.
    alignas(16) std::uint8_t flipBytes[16] = {};
    alignas(16) std::uint8_t setBytes[16] = {};
    // Source columns whose word lies inside the row: a 24-bit word takes a byte of the next
    // pixel, and the last pixel of an unpadded row has none.
    int wordColumns = 0;
};

PixelMasks PixelMasksFor(int sourceBytes, int targetBytes, std::size_t sourceRowBytes, bool invert)
{
    PixelMasks masks;
    masks.flip = invert ? (targetBytes == 1 ? 0xFFu : 0x00FFFFFFu) : 0u;
    masks.set = sourceBytes == 3 && targetBytes == 4 ? 0xFF000000u : 0u;
    for (int j = 0; j < 16; ++j) {
        const int shift = targetBytes == 4 ? 8 * (j % 4) : 0;
        masks.flipBytes[j] = static_cast<std::uint8_t>(masks.flip >> shift);
        masks.setBytes[j] = static_cast<std::uint8_t>(masks.set >> shift);
    }
    const std::int64_t lastWord = static_cast<std::int64_t>(sourceRowBytes) - 4;
    masks.wordColumns = lastWord < 0 ? 0 : static_cast<int>(lastWord / sourceBytes + 1);
    return masks;
}

static_assert(std::endian::native == std::endian::little, "pixels are moved as little-endian words");

template <int SourceBytes> inline std::uint32_t PixelWord(const std::uint8_t* line, int column, const PixelMasks& masks)
{
    const std::uint8_t* in = line + static_cast<std::ptrdiff_t>(column) * SourceBytes;
    if (SourceBytes == 4 || column < masks.wordColumns) {
        std::uint32_t word;
        std::memcpy(&word, in, 4);
        return word;
    }
    return in[0] | std::uint32_t { in[1] } << 8 | std::uint32_t { in[2] } << 16;
}

// A 24-bit pixel written as a word spills its fourth byte into the next pixel, which is
// written after it; the last pixel of a span is written byte by byte.
template <int TargetBytes> inline void PutPixelWord(std::uint8_t* out, std::uint32_t word, bool last)
{
    if (TargetBytes == 4 || !last) {
        std::memcpy(out, &word, 4);
    } else {
        out[0] = static_cast<std::uint8_t>(word);
        out[1] = static_cast<std::uint8_t>(word >> 8);
        out[2] = static_cast<std::uint8_t>(word >> 16);
    }
}

// Fills count destination pixels, each from its column run in rowCount source rows from
// `first` on (stride apart), the pixels combined by AND.
template <int SourceBytes, int TargetBytes>
void CombineRow(const std::uint8_t* first, std::ptrdiff_t stride, int rowCount, const SourceRun* columns, int count,
    std::uint8_t* out, const PixelMasks& masks)
{
    for (int k = 0; k < count; ++k, out += TargetBytes) {
        const SourceRun run = columns[k];
        std::uint32_t word = ~0u;
        for (int r = 0; r < rowCount; ++r) {
            const std::uint8_t* line = first + r * stride;
            for (int c = run.begin; c < run.begin + run.count; ++c) {
                if constexpr (SourceBytes == 1)
                    word &= line[c];
                else
                    word &= PixelWord<SourceBytes>(line, c, masks);
            }
        }
        word = (word ^ masks.flip) | masks.set;
        if constexpr (TargetBytes == 1)
            *out = static_cast<std::uint8_t>(word);
        else
            PutPixelWord<TargetBytes>(out, word, k + 1 == count);
    }
}

using CombineRowFunction
    = void (*)(const std::uint8_t*, std::ptrdiff_t, int, const SourceRun*, int, std::uint8_t*, const PixelMasks&);

// Fills count destination pixels from one source row where every column run is one pixel.
template <int SourceBytes, int TargetBytes>
void PickRow(const std::uint8_t* line, const SourceRun* columns, int count, std::uint8_t* out, const PixelMasks& masks)
{
    for (int k = 0; k < count; ++k, out += TargetBytes) {
        if constexpr (SourceBytes == 1)
            *out = static_cast<std::uint8_t>(line[columns[k].begin] ^ masks.flip);
        else
            PutPixelWord<TargetBytes>(
                out, (PixelWord<SourceBytes>(line, columns[k].begin, masks) ^ masks.flip) | masks.set, k + 1 == count);
    }
}

using PickRowFunction = void (*)(const std::uint8_t*, const SourceRun*, int, std::uint8_t*, const PixelMasks&);

// Rows that take one source pixel per destination pixel (columns that do not reduce, one
// source row) are made a block of destination bytes at a time, each block by one byte
// shuffle of a window of the source row. The columns do not depend on the row, so the blocks
// are planned once per call.
//
// With SSSE3 or AVX2 a block is sixteen bytes: block k < aligned covers bytes [16k, 16k + 16)
// of the area's row and, when the row's bytes are not a multiple of sixteen, block `aligned`
// its last sixteen, overlapping the one before; the bytes of a piece that no block covers
// whole are made pixel by pixel. With AVX-512 VBMI a block is 64 bytes, block k covering
// [64k, 64k + 64), and masked stores keep every block inside its piece and the row.
//
// Block k takes its bytes from a window of the source row that starts at windows[k]: as
// long as the block's bytes, or twice that when the zoom is close to 1 (how close depends
// on the formats). picks[k] says which window byte each destination byte is; with
// sixteen-byte blocks a pick with its high bit set gives a zero byte, and a second window
// has picks of its own, farPicks[k]. A window that would reach past the row's end is moved
// back to end with it, so no load leaves the row; a row shorter than a window gets no
// blocks.
// Picks are kept in 64-byte lines, so that every block's picks load aligned.
struct alignas(64) PickLine {
    std::uint8_t bytes[64];
};

struct ShufflePlan {
    int blockBytes = 16;
    int windowBytes = 16;
    int aligned = 0; // sixteen-byte blocks that start on a multiple of sixteen
    int bytes = 0;
    std::vector<std::int32_t> windows;
    std::vector<PickLine> storage; // picks, then farPicks

    int Blocks() const { return static_cast<int>(windows.size()); }
    bool TwoWindows() const { return windowBytes > blockBytes; }
    std::uint8_t* Picks(int block) { return reinterpret_cast<std::uint8_t*>(storage.data()) + block * blockBytes; }
    const std::uint8_t* Picks(int block) const
    {
        return reinterpret_cast<const std::uint8_t*>(storage.data()) + block * blockBytes;
    }
    std::uint8_t* FarPicks(int block) { return Picks(Blocks() + block); }
    const std::uint8_t* FarPicks(int block) const { return Picks(Blocks() + block); }
};

using PlanFunction = ShufflePlan (*)(const SourceRun*, int, std::size_t, int blockBytes);

// The row functions of a pair of formats that moves bytes: 8-bit to 8-bit or between
// true-colour formats. None for the others, which go through colours.
struct ByteTransfer {
    CombineRowFunction combine = nullptr;
    PickRowFunction pick = nullptr;
    PlanFunction plan = nullptr;
};

// The rows of a piece: destination row k (of count, from `out` on, `stride` apart, each at
// the area's left edge) takes source row runs[k].begin.
struct PieceRows {
    const SourceRun* runs;
    int count;
    const std::uint8_t* sourceRow0;
    std::ptrdiff_t sourceStride;
    std::uint8_t* out;
    std::ptrdiff_t stride;

    // How many rows from k on take the same source rows.
    int RepeatsAt(int k) const
    {
        int repeats = 1;
        while (k + repeats < count && runs[k + repeats] == runs[k])
            ++repeats;
        return repeats;
    }
    const std::uint8_t* Line(int k) const { return sourceRow0 + runs[k].begin * sourceStride; }
};

// Makes blocks [first, last) of a plan, cut to the area's row bytes [begin, end), in every
// row of a piece. The rows that repeat a source row are stored together as each block is
// made: copying a row just written would read it back before it has left the store queue.
using ShuffleRowsFunction
    = void (*)(const ShufflePlan&, int first, int last, int begin, int end, const PieceRows&, const PixelMasks&);

#if defined(__x86_64__)

template <int SourceBytes, int TargetBytes>
ShufflePlan PlanShuffles(const SourceRun* columns, int count, std::size_t sourceRowBytes, int blockBytes)
{
    ShufflePlan plan;
    plan.blockBytes = blockBytes;
    plan.bytes = count * TargetBytes;
    if (plan.bytes < 16)
        return plan;
    const bool masked = blockBytes == 64;
    plan.aligned = masked ? 0 : plan.bytes / 16;
    const int blocks = masked ? (plan.bytes + 63) / 64 : plan.aligned + (plan.bytes % 16 != 0 ? 1 : 0);
    auto targetOf = [&plan, masked](int block) {
        return masked ? 64 * block : block < plan.aligned ? 16 * block : plan.bytes - 16;
    };
    // The destination pixels at the ends of a block; the columns are monotonic, so its source
    // pixels lie between theirs.
    auto ends = [&](int block) {
        const int target = targetOf(block);
        return std::pair { columns[target / TargetBytes].begin,
            columns[(std::min(target + blockBytes, plan.bytes) - 1) / TargetBytes].begin };
    };
    int widest = 0;
    for (int block = 0; block < blocks; ++block) {
        const auto [first, last] = ends(block);
        widest = std::max(widest, (first < last ? last - first : first - last) + 1);
    }
    plan.windowBytes = widest * SourceBytes > blockBytes ? 2 * blockBytes : blockBytes;
    if (sourceRowBytes < static_cast<std::size_t>(plan.windowBytes))
        return plan;

    // The source byte of every destination byte of the blocks. A byte that has none (the
    // fourth of a 32-bit pixel from 24 bits, which the set mask makes 0xFF, or one past the
    // row, which is not stored) lies so far before every window that its pick saturates to
    // 0x80.
    constexpr std::int32_t kNoSource = INT32_MIN / 2;
    const int covered = masked ? 64 * blocks : plan.bytes;
    const auto sources = std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(covered) + 4);
    if constexpr (TargetBytes == 1) {
        for (int pixel = 0; pixel < count; ++pixel)
            sources[static_cast<std::size_t>(pixel)] = columns[pixel].begin;
    } else {
        // One store per pixel, of four channels: the fourth of a 24-bit pixel is the next
        // pixel's first, written after it.
        const __m128i channels = _mm_setr_epi32(0, 1, 2, SourceBytes == 3 && TargetBytes == 4 ? kNoSource : 3);
        for (int pixel = 0; pixel < count; ++pixel)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sources.get() + pixel * TargetBytes),
                _mm_add_epi32(_mm_set1_epi32(columns[pixel].begin * SourceBytes), channels));
    }
    std::fill(sources.get() + plan.bytes, sources.get() + covered + 4, kNoSource);

    const bool farPicks = plan.TwoWindows() && !masked;
    plan.windows.resize(static_cast<std::size_t>(blocks));
    plan.storage.resize((static_cast<std::size_t>(blocks) * (farPicks ? 2 : 1) * blockBytes + 63) / 64);
    for (int block = 0; block < blocks; ++block) {
        const int target = targetOf(block);
        const auto [first, last] = ends(block);
        const int window
            = std::min(std::min(first, last) * SourceBytes, static_cast<int>(sourceRowBytes) - plan.windowBytes);
        plan.windows[static_cast<std::size_t>(block)] = window;
        // Picks are source bytes less the window, packed to bytes with signed saturation.
        const __m128i start = _mm_set1_epi32(window);
        for (int part = 0; part < blockBytes; part += 16) {
            const auto* in = reinterpret_cast<const __m128i*>(sources.get() + target + part);
            auto quarter = [in, start](int q) { return _mm_sub_epi32(_mm_loadu_si128(in + q), start); };
            const __m128i picks
                = _mm_packs_epi16(_mm_packs_epi32(quarter(0), quarter(1)), _mm_packs_epi32(quarter(2), quarter(3)));
            auto* near = reinterpret_cast<__m128i*>(plan.Picks(block) + part);
            if (!farPicks) {
                _mm_store_si128(near, picks);
                continue;
            }
            // Picks 16 to 31 lie in the second window: their high bit is set in the first,
            // and 16 less (saturating, so that 0x80 stays) in the second.
            const __m128i high
                = _mm_and_si128(_mm_cmpgt_epi8(picks, _mm_set1_epi8(15)), _mm_set1_epi8(static_cast<char>(0x80)));
            _mm_store_si128(near, _mm_or_si128(picks, high));
            _mm_store_si128(reinterpret_cast<__m128i*>(plan.FarPicks(block)), _mm_subs_epi8(picks, _mm_set1_epi8(16)));
        }
    }
    return plan;
}

template <int SourceBytes, int TargetBytes>
constexpr PlanFunction kPlanShuffles = PlanShuffles<SourceBytes, TargetBytes>;

#define LUPIX_SSSE3 __attribute__((target("ssse3")))
#define LUPIX_AVX2 __attribute__((target("avx2")))
#define LUPIX_AVX512VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The plan as the row functions read it, taken into locals once per piece: the compiler
// cannot tell that byte stores leave the plan alone, and would read it again for every block.
struct PlanView {
    const std::int32_t* windows;
    const std::uint8_t* picks;
    const std::uint8_t* farPicks;
    int aligned;
    int bytes;

    explicit PlanView(const ShufflePlan& plan)
        : windows(plan.windows.data())
        , picks(plan.Picks(0))
        , farPicks(plan.TwoWindows() && plan.blockBytes == 16 ? plan.FarPicks(0) : nullptr)
        , aligned(plan.aligned)
        , bytes(plan.bytes)
    {
    }
};

template <bool TwoWindows>
LUPIX_SSSE3 inline __m128i ShuffleBlockSsse3(const PlanView& plan, int block, const std::uint8_t* line)
{
    const std::uint8_t* window = line + plan.windows[block];
    __m128i bytes = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)),
        _mm_load_si128(reinterpret_cast<const __m128i*>(plan.picks + 16 * block)));
    if constexpr (TwoWindows)
        bytes = _mm_or_si128(bytes,
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16)),
                _mm_load_si128(reinterpret_cast<const __m128i*>(plan.farPicks + 16 * block))));
    return bytes;
}

LUPIX_SSSE3 inline void StoreRows(std::uint8_t* out, std::ptrdiff_t stride, int rows, __m128i bytes)
{
    for (int row = 0; row < rows; ++row)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + row * stride), bytes);
}

template <bool TwoWindows>
LUPIX_SSSE3 void ShuffleRowsSsse3(
    const ShufflePlan& whole, int first, int last, int, int, const PieceRows& piece, const PixelMasks& masks)
{
    const PlanView plan(whole);
    const __m128i flip = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.flipBytes));
    const __m128i set = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.setBytes));
    const int aligned = std::min(last, plan.aligned);
    const std::ptrdiff_t stride = piece.stride;
    for (int k = 0, rows = 0; k < piece.count; k += rows) {
        rows = piece.RepeatsAt(k);
        const std::uint8_t* line = piece.Line(k);
        std::uint8_t* out = piece.out + k * stride;
        for (int block = first; block < aligned; ++block)
            StoreRows(out + 16 * block, stride, rows,
                _mm_or_si128(_mm_xor_si128(ShuffleBlockSsse3<TwoWindows>(plan, block, line), flip), set));
        if (last > plan.aligned)
            StoreRows(out + plan.bytes - 16, stride, rows,
                _mm_or_si128(_mm_xor_si128(ShuffleBlockSsse3<TwoWindows>(plan, plan.aligned, line), flip), set));
    }
}

// The windows of blocks k and k + 1, from `offset` on, as the two halves of one register.
LUPIX_AVX2 inline __m256i WindowPair(const std::uint8_t* line, const std::int32_t* windows, int block, int offset)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + windows[block] + offset))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + windows[block + 1] + offset)), 1);
}

// Two blocks at a time: each half of a 32-byte register shuffles its own window.
template <bool TwoWindows>
LUPIX_AVX2 void ShuffleRowAvx2(const PlanView& plan, int first, int last, const std::uint8_t* line, std::uint8_t* out,
    std::ptrdiff_t stride, int rows, __m128i flip, __m128i set)
{
    const __m256i flips = _mm256_broadcastsi128_si256(flip);
    const __m256i sets = _mm256_broadcastsi128_si256(set);
    const int aligned = std::min(last, plan.aligned);
    int block = first;
    for (; block + 2 <= aligned; block += 2) {
        __m256i bytes = _mm256_shuffle_epi8(WindowPair(line, plan.windows, block, 0),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.picks + 16 * block)));
        if constexpr (TwoWindows)
            bytes = _mm256_or_si256(bytes,
                _mm256_shuffle_epi8(WindowPair(line, plan.windows, block, 16),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.farPicks + 16 * block))));
        bytes = _mm256_or_si256(_mm256_xor_si256(bytes, flips), sets);
        for (int row = 0; row < rows; ++row)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + row * stride + 16 * block), bytes);
    }
    if (block < aligned)
        StoreRows(out + 16 * block, stride, rows,
            _mm_or_si128(_mm_xor_si128(ShuffleBlockSsse3<TwoWindows>(plan, block, line), flip), set));
    if (last > plan.aligned)
        StoreRows(out + plan.bytes - 16, stride, rows,
            _mm_or_si128(_mm_xor_si128(ShuffleBlockSsse3<TwoWindows>(plan, plan.aligned, line), flip), set));
}

template <bool TwoWindows>
LUPIX_AVX2 void ShuffleRowsAvx2(
    const ShufflePlan& whole, int first, int last, int, int, const PieceRows& piece, const PixelMasks& masks)
{
    const PlanView plan(whole);
    const __m128i flip = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.flipBytes));
    const __m128i set = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.setBytes));
    for (int k = 0, rows = 0; k < piece.count; k += rows) {
        rows = piece.RepeatsAt(k);
        ShuffleRowAvx2<TwoWindows>(
            plan, first, last, piece.Line(k), piece.out + k * piece.stride, piece.stride, rows, flip, set);
    }
}

// The zero-masking forms of the permute and the broadcast are used with every byte kept:
// GCC 12 builds the plain ones on an uninitialised register, and warns about it.
constexpr __mmask64 kAllBytes = ~__mmask64 { 0 };

// A whole block of 64 bytes per permute; the first and last blocks of a piece store only
// the piece's bytes.
template <bool TwoWindows>
LUPIX_AVX512VBMI void PermuteRowVbmi(const PlanView& plan, int first, int last, int begin, int end,
    const std::uint8_t* line, std::uint8_t* out, std::ptrdiff_t stride, int rows, __m512i flips, __m512i sets)
{
    for (int block = first; block < last; ++block) {
        const int target = 64 * block;
        const std::uint8_t* window = line + plan.windows[block];
        const __m512i picks = _mm512_load_si512(plan.picks + target);
        __m512i bytes = TwoWindows
            ? _mm512_permutex2var_epi8(_mm512_loadu_si512(window), picks, _mm512_loadu_si512(window + 64))
            : _mm512_maskz_permutexvar_epi8(kAllBytes, picks, _mm512_loadu_si512(window));
        bytes = _mm512_or_si512(_mm512_xor_si512(bytes, flips), sets);
        std::uint8_t* to = out + target;
        if (target >= begin && target + 64 <= end) {
            for (int row = 0; row < rows; ++row)
                _mm512_storeu_si512(to + row * stride, bytes);
            continue;
        }
        __mmask64 inside = kAllBytes;
        if (target < begin)
            inside &= inside << (begin - target);
        if (target + 64 > end)
            inside &= inside >> (target + 64 - end);
        for (int row = 0; row < rows; ++row)
            _mm512_mask_storeu_epi8(to + row * stride, inside, bytes);
    }
}

template <bool TwoWindows>
LUPIX_AVX512VBMI void PermuteRowsVbmi(
    const ShufflePlan& whole, int first, int last, int begin, int end, const PieceRows& piece, const PixelMasks& masks)
{
    const PlanView plan(whole);
    const __m512i flips
        = _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(masks.flipBytes)));
    const __m512i sets
        = _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(masks.setBytes)));
    for (int k = 0, rows = 0; k < piece.count; k += rows) {
        rows = piece.RepeatsAt(k);
        PermuteRowVbmi<TwoWindows>(plan, first, last, begin, end, piece.Line(k), piece.out + k * piece.stride,
            piece.stride, rows, flips, sets);
    }
}

// The block size for this machine, and its row function for a plan (nullptr where there is
// none).
bool Allowed(detail::StretchInstructions level)
{
    if (detail::StretchInstructionCeiling() < level)
        return false;
    switch (level) {
    case detail::StretchInstructions::Avx512Vbmi:
        return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    case detail::StretchInstructions::Avx2:
        return __builtin_cpu_supports("avx2");
    case detail::StretchInstructions::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case detail::StretchInstructions::Portable:
        break;
    }
    return true;
}

int ShuffleBlockBytes() { return Allowed(detail::StretchInstructions::Avx512Vbmi) ? 64 : 16; }

ShuffleRowsFunction ShuffleRowsFor(const ShufflePlan& plan)
{
    if (plan.blockBytes == 64)
        return plan.TwoWindows() ? PermuteRowsVbmi<true> : PermuteRowsVbmi<false>;
    if (Allowed(detail::StretchInstructions::Avx2))
        return plan.TwoWindows() ? ShuffleRowsAvx2<true> : ShuffleRowsAvx2<false>;
    if (Allowed(detail::StretchInstructions::Ssse3))
        return plan.TwoWindows() ? ShuffleRowsSsse3<true> : ShuffleRowsSsse3<false>;
    return nullptr;
}

#else

template <int SourceBytes, int TargetBytes> constexpr PlanFunction kPlanShuffles = nullptr;

int ShuffleBlockBytes() { return 16; }
ShuffleRowsFunction ShuffleRowsFor(const ShufflePlan&) { return nullptr; }

#endif

template <int SourceBytes, int TargetBytes> constexpr ByteTransfer ByteTransferOf()
{
    return { CombineRow<SourceBytes, TargetBytes>, PickRow<SourceBytes, TargetBytes>,
        kPlanShuffles<SourceBytes, TargetBytes> };
}

// A format that is neither Indexed8 nor Bgr24 gets the four-byte functions, so a new format of
// another size needs its own case here.
ByteTransfer ByteTransferFor(PixelFormat from, PixelFormat to)
{
    if (from == PixelFormat::Indexed8 || to == PixelFormat::Indexed8)
        return from == to ? ByteTransferOf<1, 1>() : ByteTransfer {};
    if (from == PixelFormat::Bgr24)
        return to == PixelFormat::Bgr24 ? ByteTransferOf<3, 3>() : ByteTransferOf<3, 4>();
    return to == PixelFormat::Bgr24 ? ByteTransferOf<4, 3>() : ByteTransferOf<4, 4>();
}

// How a piece's pixels [left, right) (counted from the area's left edge) are made: blocks
// [first, last) of the plan, and the pixels [left, headEnd) and [tailBegin, right) around
// them one by one. Sixteen-byte blocks must lie inside the piece, which the clip may cut
// anywhere; a pixel that such a block covers only in part is also made on its own (both
// write the same bytes). Masked blocks cover the piece's bytes alone.
struct PieceCover {
    int first = 0;
    int last = 0;
    int headEnd = 0;
    int tailBegin = 0;
};

PieceCover CoverOf(const ShufflePlan& plan, int targetBytes, int left, int right)
{
    PieceCover cover { 0, 0, right, right };
    if (plan.windows.empty())
        return cover;
    const int begin = left * targetBytes;
    const int end = right * targetBytes;
    if (plan.blockBytes == 64)
        return { begin / 64, (end + 63) / 64, left, right };
    int firstBlock = (begin + 15) / 16;
    int lastBlock = end / 16;
    int covered = 16 * firstBlock;
    int coveredEnd = 16 * lastBlock;
    if (plan.Blocks() > plan.aligned && end == plan.bytes && plan.bytes - 16 >= begin) {
        if (firstBlock >= lastBlock) {
            firstBlock = plan.aligned;
            covered = plan.bytes - 16;
        }
        lastBlock = plan.aligned + 1;
        coveredEnd = plan.bytes;
    }
    if (firstBlock >= lastBlock)
        return cover;
    cover.first = firstBlock;
    cover.last = lastBlock;
    cover.headEnd = (covered + targetBytes - 1) / targetBytes;
    cover.tailBegin = coveredEnd / targetBytes;
    return cover;
}

} // namespace

bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop)
{
    if (rop != SRCCOPY && rop != NOTSRCCOPY)
        return false;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return true;
    auto start = [](std::int64_t origin, std::int64_t extent) { return extent < 0 ? origin + extent : origin; };
    auto length = [](std::int64_t extent) { return extent < 0 ? -extent : extent; };
    Bitmap& target = destination.Target();
    Axis columns = BuildAxis(start(std::int64_t { x } + destination.ViewportOrigin().x, width), length(width),
        start(sourceX, sourceWidth), length(sourceWidth), (width < 0) != (sourceWidth < 0), target.Width(),
        source.Width());
    Axis rows = BuildAxis(start(std::int64_t { y } + destination.ViewportOrigin().y, height), length(height),
        start(sourceY, sourceHeight), length(sourceHeight), (height < 0) != (sourceHeight < 0), target.Height(),
        source.Height());
    const Rect area { columns.first, rows.first, columns.last, rows.last };
    if (area.IsEmpty())
        return true;

    // Mirroring a bitmap onto itself reads pixels that the same call overwrites: read from a
    // copy of the part that is read.
    const Bitmap* from = &source;
    Bitmap copy;
    if (&source == &target) {
        Rect read { INT32_MAX, INT32_MAX, 0, 0 };
        for (const SourceRun& run : columns.Runs()) {
            read.left = std::min(read.left, run.begin);
            read.right = std::max(read.right, run.begin + run.count);
        }
        for (const SourceRun& run : rows.Runs()) {
            read.top = std::min(read.top, run.begin);
            read.bottom = std::max(read.bottom, run.begin + run.count);
        }
        copy = detail::CopyOfArea(source, read);
        for (SourceRun& run : columns.Runs())
            run.begin -= read.left;
        for (SourceRun& run : rows.Runs())
            run.begin -= read.top;
        from = &copy;
    }

    const int sourceBytes = BytesPerPixel(from->Format());
    const int targetBytes = BytesPerPixel(target.Format());
    const std::uint8_t* const sourceRow0 = from->ScanLine(0);
    const std::ptrdiff_t sourceStride = from->Stride();
    std::uint8_t* const targetRow0 = target.ScanLine(0);
    const std::ptrdiff_t targetStride = target.Stride();

    const ByteTransfer bytes = ByteTransferFor(from->Format(), target.Format());
    const PixelMasks masks = PixelMasksFor(sourceBytes, targetBytes, from->RowBytes(), rop == NOTSRCCOPY);
    // Columns that do not reduce take one source pixel each.
    const bool picking = bytes.pick != nullptr && length(width) >= length(sourceWidth);
    // Rows that do not reduce take one source row each.
    const bool pickingRows = picking && length(height) >= length(sourceHeight);
    ShufflePlan plan;
    ShuffleRowsFunction shuffle = nullptr;
    if (pickingRows && bytes.plan != nullptr) {
        const int blockBytes = ShuffleBlockBytes();
        plan = bytes.plan(columns.runs.get(), static_cast<int>(area.Width()), from->RowBytes(), blockBytes);
        if (plan.windows.empty() && blockBytes > 16) // a source row shorter than a wide window
            plan = bytes.plan(columns.runs.get(), static_cast<int>(area.Width()), from->RowBytes(), 16);
        shuffle = ShuffleRowsFor(plan);
        if (shuffle == nullptr)
            plan.windows.clear();
    }

    // Pairs with an 8-bit side go through colours, a row at a time.
    const GatherFunction gather = GatherFor(from->Format());
    const auto fromPixels = detail::SourceOf(*from);
    const auto toPixels = detail::SourceOf(target);
    const auto inversion = rop == NOTSRCCOPY ? detail::Inversion::Invert : detail::Inversion::None;
    std::vector<std::uint8_t> buffer(
        bytes.combine != nullptr ? 0 : static_cast<std::size_t>(area.Width()) * sourceBytes);

    destination.ForEachDrawableRect(area, [&](const Rect& piece) {
        const int count = static_cast<int>(piece.Width());
        const int left = piece.left - area.left;
        const int right = piece.right - area.left;
        const SourceRun* pieceColumns = columns.runs.get() + left;
        const PieceRows pieceRows { rows.runs.get() + (piece.top - rows.first), static_cast<int>(piece.Height()),
            sourceRow0, sourceStride,
            targetRow0 + piece.top * targetStride + static_cast<std::ptrdiff_t>(area.left) * targetBytes,
            targetStride };
        if (pickingRows) {
            const PieceCover cover = CoverOf(plan, targetBytes, left, right);
            if (cover.first != cover.last)
                shuffle(plan, cover.first, cover.last, left * targetBytes, right * targetBytes, pieceRows, masks);
            if (cover.headEnd > left || right > cover.tailBegin) {
                for (int k = 0; k < pieceRows.count; ++k) {
                    const std::uint8_t* line = pieceRows.Line(k);
                    std::uint8_t* out = pieceRows.out + k * targetStride;
                    bytes.pick(line, pieceColumns, cover.headEnd - left, out + left * targetBytes, masks);
                    bytes.pick(line, pieceColumns + (cover.tailBegin - left), right - cover.tailBegin,
                        out + cover.tailBegin * targetBytes, masks);
                }
            }
            destination.AddDamage(piece);
            return;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(count) * targetBytes;
        for (int k = 0, repeats = 0; k < pieceRows.count; k += repeats) {
            // Enlarged rows come in runs of rows made from the same source rows.
            repeats = pieceRows.RepeatsAt(k);
            std::uint8_t* out = pieceRows.out + k * targetStride + left * targetBytes;
            const SourceRun sourceRows = pieceRows.runs[k];
            if (bytes.combine != nullptr) {
                bytes.combine(pieceRows.Line(k), sourceStride, sourceRows.count, pieceColumns, count, out, masks);
            } else {
                gather(*from, sourceRows, pieceColumns, count, buffer.data());
                detail::ConvertSpan(buffer.data(), fromPixels, out, toPixels, count, inversion);
            }
            for (int r = 1; r < repeats; ++r)
                std::memcpy(out + r * targetStride, out, rowBytes);
        }
        destination.AddDamage(piece);
    });
    return true;
}

bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Surface& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop)
{
    const std::int64_t deviceX = std::int64_t { sourceX } + source.ViewportOrigin().x;
    const std::int64_t deviceY = std::int64_t { sourceY } + source.ViewportOrigin().y;
    if (deviceX != static_cast<int>(deviceX) || deviceY != static_cast<int>(deviceY))
        return rop == SRCCOPY || rop == NOTSRCCOPY;
    return StretchBlt(destination, x, y, width, height, source.Target(), static_cast<int>(deviceX),
        static_cast<int>(deviceY), sourceWidth, sourceHeight, rop);
}

namespace detail {

namespace {
StretchInstructions ceiling = StretchInstructions::Avx512Vbmi;
} // namespace

void SetStretchInstructionCeiling(StretchInstructions value) { ceiling = value; }
StretchInstructions StretchInstructionCeiling() { return ceiling; }

} // namespace detail

} // namespace gdi
