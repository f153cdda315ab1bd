#include "ShufflePlan.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lupix::raster {

#if defined(__x86_64__)

namespace {

using stretch::SourceRun;

// Whether the source pixels never go back and forth (the planner's promise to itself).
[[maybe_unused]] bool Monotonic(const SourceRun* columns, int count)
{
    bool rises = true;
    bool falls = true;
    for (int k = 1; k < count; ++k) {
        rises = rises && columns[k].begin >= columns[k - 1].begin;
        falls = falls && columns[k].begin <= columns[k - 1].begin;
    }
    return rises || falls;
}

template <int SourceBytes, int TargetBytes>
void PlanShufflesInto(
    ShufflePlan& plan, const SourceRun* columns, int count, std::size_t sourceRowBytes, int blockBytes, int maxWindows)
{
    assert(Monotonic(columns, count));
    plan.blockBytes = blockBytes;
    plan.windowBytes = blockBytes;
    plan.aligned = 0;
    plan.bytes = count * TargetBytes;
    plan.windows.clear();
    if (plan.bytes < 16)
        return;
    const bool masked = blockBytes == 64;
    plan.aligned = masked ? 0 : plan.bytes / 16;
    const int blocks = masked ? (plan.bytes + 63) / 64 : plan.aligned + (plan.bytes % 16 != 0 ? 1 : 0);
    // The source pixels of the destination pixels at the ends of a block; the columns are
    // monotonic, so its other source pixels lie between these.
    auto ends = [&](int block) {
        const int target = plan.BlockStart(block);
        return std::pair { columns[target / TargetBytes].begin,
            columns[(std::min(target + blockBytes, plan.bytes) - 1) / TargetBytes].begin };
    };
    int widest = 0;
    for (int block = 0; block < blocks; ++block) {
        const auto [first, last] = ends(block);
        widest = std::max(widest, (first < last ? last - first : first - last) + 1);
    }
    if (widest * SourceBytes > maxWindows * blockBytes)
        return;
    plan.windowBytes = widest * SourceBytes > blockBytes ? 2 * blockBytes : blockBytes;
    if (sourceRowBytes < static_cast<std::size_t>(plan.windowBytes))
        return;

    // The source byte of every destination byte of the blocks. A byte that has none (the
    // fourth of a 32-bit pixel from 24 bits, or one past the row, which is not stored) lies so
    // far before every window that its pick saturates to 0x80.
    constexpr std::int32_t kNoSource = INT32_MIN / 2;
    const int covered = masked ? 64 * blocks : plan.bytes;
    if (plan.sources.size() < static_cast<std::size_t>(covered) + 4)
        plan.sources.resize(static_cast<std::size_t>(covered) + 4);
    std::int32_t* const sources = plan.sources.data();
    if constexpr (TargetBytes == 1) {
        for (int pixel = 0; pixel < count; ++pixel)
            sources[static_cast<std::size_t>(pixel)] = columns[pixel].begin;
    } else {
        // One store per pixel, of four channels: the fourth of a 24-bit pixel is the next
        // pixel's first, written after it.
        const __m128i channels = _mm_setr_epi32(0, 1, 2, SourceBytes == 3 && TargetBytes == 4 ? kNoSource : 3);
        for (int pixel = 0; pixel < count; ++pixel)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sources + pixel * TargetBytes),
                _mm_add_epi32(_mm_set1_epi32(columns[pixel].begin * SourceBytes), channels));
    }
    std::fill(sources + plan.bytes, sources + covered + 4, kNoSource);

    const bool farPicks = plan.TwoWindows() && !masked;
    plan.windows.resize(static_cast<std::size_t>(blocks));
    plan.storage.resize((static_cast<std::size_t>(blocks) * (farPicks ? 2 : 1) * blockBytes + 63) / 64);
    for (int block = 0; block < blocks; ++block) {
        const int target = plan.BlockStart(block);
        const auto [first, last] = ends(block);
        const int window
            = std::min(std::min(first, last) * SourceBytes, static_cast<int>(sourceRowBytes) - plan.windowBytes);
        plan.windows[static_cast<std::size_t>(block)] = window;
        // Picks are source bytes less the window, packed to bytes with signed saturation.
        const __m128i start = _mm_set1_epi32(window);
        for (int part = 0; part < blockBytes; part += 16) {
            const auto* in = reinterpret_cast<const __m128i*>(sources + target + part);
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
}

} // namespace

ShufflePlanFiller ShufflePlanFillerFor(int sourceBytes, int targetBytes)
{
    if (sourceBytes == 1 || targetBytes == 1)
        return sourceBytes == targetBytes ? PlanShufflesInto<1, 1> : nullptr;
    if (sourceBytes == 3)
        return targetBytes == 3 ? PlanShufflesInto<3, 3> : PlanShufflesInto<3, 4>;
    return targetBytes == 3 ? PlanShufflesInto<4, 3> : PlanShufflesInto<4, 4>;
}

#else

ShufflePlanFiller ShufflePlanFillerFor(int, int) { return nullptr; }

#endif

} // namespace lupix::raster
