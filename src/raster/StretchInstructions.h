#pragma once

// The stretch picks the widest vector instructions the processor has. Tests lower the ceiling
// to run every narrower path on the same machine and hold them all to the same bytes.
namespace lupix::raster::detail {

enum class StretchInstructions { Portable, Ssse3, Avx2, Avx512Vbmi };

void SetStretchInstructionCeiling(StretchInstructions ceiling);
StretchInstructions StretchInstructionCeiling();

} // namespace lupix::raster::detail
