/*
 * Makes destination rows by shuffling the bytes of one source row, 16 or 64 at a time.
 * ShuffleBlockBytes gives the block size for a plan, ShuffleRowsFor picks the row function that
 * fits that plan, and CoverOf turns a piece's pixel range into the blocks to make and the edge
 * pixels left over. The row functions share one path: load a block's window, pick bytes from it,
 * XOR with the flip mask, OR with the set mask, and store the result in the rows that repeat the
 * source row. Both choices depend on the processor and on a global ceiling.
 */
#include "StretchShuffle.h"

#include "StretchInstructions.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lupix::raster::stretch {

#if defined(__x86_64__)

#define LUPIX_SSSE3 __attribute__((target("ssse3")))
#define LUPIX_AVX2 __attribute__((target("avx2")))
#define LUPIX_AVX512VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The plan as the row functions read it, taken into locals once per piece: the compiler
// cannot tell that byte stores leave the plan alone, and would read it again for every block.
struct PlanView {
    const std::int32_t* windows;
    const std::uint8_t* picks;
    // Null unless a 16-byte plan has two windows; 64-byte blocks reach both windows through the
    // one table in picks.
    const std::uint8_t* farPicks;
    // Blocks below this index are stored at 16 * block. The block with this very index, if the
    // plan has it, is stored at bytes - 16, flush with the row's end.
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

// The byte shuffle gives zero where a pick has its top bit set, so the near and far results can be
// joined by OR as long as each byte is picked from one window and zeroed in the other. The tables
// are read with aligned loads and must start on a 16-byte boundary; the windows may start
// anywhere.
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

// The two unnamed parameters are begin and end: 16-byte blocks are stored whole, so the caller
// must pass only blocks that lie inside the piece, as CoverOf does.
template <bool TwoWindows>
LUPIX_SSSE3 void ShuffleRowsSsse3(
    const ShufflePlan& whole, int first, int last, int, int, const PieceRows& piece, const PixelMasks& masks)
{
    const PlanView plan(whole);
    const __m128i flip = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.flipBytes));
    const __m128i set = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.setBytes));
    const int aligned = std::min(last, plan.aligned);
    const std::ptrdiff_t stride = piece.stride;
    // Steps by runs of equal source rows: for source rows 5, 5, 6 the first pass makes two rows
    // and the second one.
    for (int k = 0, rows = 0; k < piece.count; k += rows) {
        rows = piece.RepeatsAt(k);
        const std::uint8_t* line = piece.Line(k);
        std::uint8_t* out = piece.out + k * stride;
        for (int block = first; block < aligned; ++block)
            StoreRows(out + 16 * block, stride, rows,
                _mm_or_si128(_mm_xor_si128(ShuffleBlockSsse3<TwoWindows>(plan, block, line), flip), set));
        // The closing block may overlap the one before it. With 60 bytes and 3 aligned blocks it
        // covers bytes 44 to 59, and bytes 44 to 47 are written twice with the same values.
        if (last > plan.aligned)
            StoreRows(out + plan.bytes - 16, stride, rows,
                _mm_or_si128(_mm_xor_si128(ShuffleBlockSsse3<TwoWindows>(plan, plan.aligned, line), flip), set));
    }
}

// The windows of blocks k and k + 1, from `offset` on, as the two halves of one register.
LUPIX_AVX2 inline __m256i WindowPair(const std::uint8_t* line, const std::int32_t* windows, int block, int offset)
{
    // The two windows are loaded separately because neighbouring blocks may start at any distance
    // from each other in the source row.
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
    // An odd count leaves one block for the 16-byte path below: blocks 3 to 7 go as 3 and 4, 5 and
    // 6, then 7 alone.
    for (; block + 2 <= aligned; block += 2) {
        // The load is unaligned because a pair may start at an odd block, whose picks are only
        // 16-byte aligned.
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
        // An aligned load: the pick table of a 64-byte plan must start on a 64-byte boundary.
        const __m512i picks = _mm512_load_si512(plan.picks + target);
        // With two windows, bit 6 of a pick chooses between them and the low six bits give the
        // byte, so no second table or OR is needed.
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
        // Bit i stands for byte target + i. With begin 70 and end 100, block 1 starts at 64: the
        // first shift clears bits 0 to 5, the second keeps bits 0 to 35, and bytes 70 to 99 are
        // stored. Bytes masked out are not touched, even beyond the row's end.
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
    // The 16-byte masks are repeated four times, so they act on a 64-byte block just as on four
    // 16-byte ones.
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
    // The comparison needs the enumerators to rise from Portable to Avx512Vbmi.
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
    // A 64-byte plan gets its function without another look at the processor, so such plans may be
    // built only where ShuffleBlockBytes gave 64.
    if (plan.blockBytes == 64)
        return plan.TwoWindows() ? PermuteRowsVbmi<true> : PermuteRowsVbmi<false>;
    if (Allowed(detail::StretchInstructions::Avx2))
        return plan.TwoWindows() ? ShuffleRowsAvx2<true> : ShuffleRowsAvx2<false>;
    if (Allowed(detail::StretchInstructions::Ssse3))
        return plan.TwoWindows() ? ShuffleRowsSsse3<true> : ShuffleRowsSsse3<false>;
    return nullptr;
}

#else

int ShuffleBlockBytes() { return 16; }
ShuffleRowsFunction ShuffleRowsFor(const ShufflePlan&) { return nullptr; }

#endif

PieceCover CoverOf(const ShufflePlan& plan, int targetBytes, int left, int right)
{
    // The fallback has no blocks and headEnd at right: the whole piece is made pixel by pixel as
    // its head, and the tail is empty.
    PieceCover cover { 0, 0, right, right };
    if (plan.windows.empty())
        return cover;
    const int begin = left * targetBytes;
    const int end = right * targetBytes;
    // Rounded outwards, since the masks cut the ends: bytes 70 to 199 take blocks 1 to 3, and no
    // pixel is made singly.
    if (plan.blockBytes == 64)
        return { begin / 64, (end + 63) / 64, left, right };
    // Rounded inwards, to blocks wholly inside the piece. Three-byte pixels 1 to 19 of a longer
    // row are bytes 3 to 59, which hold blocks 1 and 2, bytes 16 to 47.
    int firstBlock = (begin + 15) / 16;
    int lastBlock = end / 16;
    int covered = 16 * firstBlock;
    int coveredEnd = 16 * lastBlock;
    // The closing block can be used only if the piece reaches the row's end and the block's 16
    // bytes do not start before the piece.
    if (plan.Blocks() > plan.aligned && end == plan.bytes && plan.bytes - 16 >= begin) {
        // No aligned block fits, so the closing one stands alone and coverage starts at its first
        // byte, not at a multiple of 16.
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
    // Head rounds up and tail rounds down, so split pixels are made singly. In the example above
    // headEnd is 6, because pixel 5 has bytes 15 to 17, and tailBegin is 16.
    cover.headEnd = (covered + targetBytes - 1) / targetBytes;
    cover.tailBegin = coveredEnd / targetBytes;
    return cover;
}

} // namespace lupix::raster::stretch

namespace lupix::raster {

namespace detail {

namespace {
// Starts at the top, leaving the choice to the processor. A change affects later calls only; a
// plan already built keeps its block size.
StretchInstructions ceiling = StretchInstructions::Avx512Vbmi;
} // namespace

void SetStretchInstructionCeiling(StretchInstructions value) { ceiling = value; }
StretchInstructions StretchInstructionCeiling() { return ceiling; }

} // namespace detail

} // namespace lupix::raster
