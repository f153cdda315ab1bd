#pragma once

#include "StretchAxis.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows made a block of destination bytes at a time, each block by one byte shuffle of a window
// of a source row. The stretch picks its destination pixels' bytes that way, and the smooth
// resampler gathers the inputs of its output bytes; both plan their blocks here, once per call,
// as the blocks do not depend on the row.
namespace lupix::raster {

// A block is sixteen bytes (SSSE3, AVX2) or 64 (AVX-512 VBMI). Sixteen-byte block k < aligned
// covers bytes [16k, 16k + 16) of the row and, when the row's bytes are not a multiple of
// sixteen, block `aligned` its last sixteen, overlapping the one before. A 64-byte block k
// covers [64k, 64k + 64); the last one reaches past the row, where nothing may be stored.
//
// Block k takes its bytes from a window of the source row that starts at windows[k]: as long
// as the block, or twice that when some block's source bytes lie further apart. picks[k] says
// which window byte each destination byte is; with sixteen-byte blocks a pick with its high
// bit set gives a zero byte, and a second window has picks of its own, farPicks[k]. A window
// that would reach past the row's end is moved back to end with it, so no load leaves the row.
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
    // The planner's list of the source byte of every destination byte, kept with the plan so
    // that planning again into the same plan allocates nothing.
    std::vector<std::int32_t> sources;

    int Blocks() const { return static_cast<int>(windows.size()); }
    bool TwoWindows() const { return windowBytes > blockBytes; }
    // The first destination byte of a block.
    int BlockStart(int block) const
    {
        return blockBytes == 64 ? 64 * block : block < aligned ? 16 * block : bytes - 16;
    }
    std::uint8_t* Picks(int block) { return reinterpret_cast<std::uint8_t*>(storage.data()) + block * blockBytes; }
    const std::uint8_t* Picks(int block) const
    {
        return reinterpret_cast<const std::uint8_t*>(storage.data()) + block * blockBytes;
    }
    std::uint8_t* FarPicks(int block) { return Picks(Blocks() + block); }
    const std::uint8_t* FarPicks(int block) const { return Picks(Blocks() + block); }
};

// Plans the blocks for a row of `count` destination pixels, pixel k made from source pixel
// columns[k].begin of a source row of sourceRowBytes bytes, byte for byte (a 32-bit pixel from
// 24 bits gets a zero fourth byte from a sixteen-byte shuffle, any byte from a 64-byte permute:
// the caller sets it). The pixels must not go back and forth: columns[k].begin must never
// decrease, or never increase, as in a stretch that does not reduce or in the inputs of a
// resampler; a block's source pixels then lie between those of its end pixels.
//
// Blocks are blockBytes long (16 or 64); windows are blockBytes long, or twice that where some
// block needs it and maxWindows is 2. The plan has no blocks when the row is under sixteen
// bytes, when the source row is shorter than a window, or when some block's source pixels lie
// further apart than maxWindows windows hold.
//
// The plan is filled in place, reusing its storage: planning a row no longer than one before
// allocates nothing. Every field of the plan is replaced.
using ShufflePlanFiller = void (*)(ShufflePlan& plan, const stretch::SourceRun* columns, int count,
    std::size_t sourceRowBytes, int blockBytes, int maxWindows);

// The planner for a pair of formats that move bytes (sourceBytes and targetBytes of 1, 3 or 4:
// 1 with 1, or 3 and 4 in any pair); nullptr for another pair, or where this machine has no
// shuffle instructions.
ShufflePlanFiller ShufflePlanFillerFor(int sourceBytes, int targetBytes);

} // namespace lupix::raster
