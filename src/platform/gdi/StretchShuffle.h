#pragma once

#include "StretchAxis.h"
#include "StretchRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdi::stretch {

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

// The planner for a pair of formats that moves bytes (SourceBytes and TargetBytes of 1, 3 or
// 4); nullptr where this machine has no shuffle instructions.
PlanFunction PlannerFor(int sourceBytes, int targetBytes);
// Bytes in a block on this machine, within the instruction ceiling: 16 or 64.
int ShuffleBlockBytes();
// The row function for a plan; nullptr where the machine has none.
ShuffleRowsFunction ShuffleRowsFor(const ShufflePlan& plan);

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

PieceCover CoverOf(const ShufflePlan& plan, int targetBytes, int left, int right);

} // namespace gdi::stretch
