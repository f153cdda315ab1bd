#pragma once

#include "ShufflePlan.h"
#include "StretchAxis.h"
#include "StretchRows.h"

#include <cstddef>
#include <cstdint>

namespace lupix::raster::stretch {

// Rows that take one source pixel per destination pixel (columns that do not reduce, one
// source row) are made a block of destination bytes at a time, by the plan of ShufflePlan.h
// for the bytes of the area's row; the bytes of a piece that no sixteen-byte block covers
// whole are made pixel by pixel, and masked stores keep every 64-byte block inside its piece
// and the row.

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

} // namespace lupix::raster::stretch
