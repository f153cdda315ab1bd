#pragma once

#include "Bitmap.h"
#include "ShufflePlan.h"
#include "StretchAxis.h"
#include "Surface.h"
#include "Transfer.h"

#include <cstdint>
#include <vector>

namespace lupix::raster {

// What a stretch works out and throws away on every call (the runs of both axes, the shuffle
// plan, the copy read when mirroring a bitmap onto itself, a row of colours), kept by a caller
// that stretches again and again: a stretch no larger than one before it allocates nothing.
// Its contents are only ever read by the stretch that wrote them.
struct StretchScratch {
    stretch::RunBuffer columns;
    stretch::RunBuffer rows;
    ShufflePlan plan;
    Bitmap copy;
    std::vector<std::uint8_t> buffer;
};

// StretchBlt with the caller's scratch; the pixels are those of the StretchBlt in Transfer.h.
bool StretchBlt(Surface& destination, int x, int y, int width, int height, const Bitmap& source, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight, RasterOperation rop, StretchScratch& scratch);

} // namespace lupix::raster
