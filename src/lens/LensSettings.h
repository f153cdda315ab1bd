#pragma once

#include "imaging/ImageOperations.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>

namespace lupix {

enum class QuarterTurn : std::uint8_t { None, Clockwise, Counterclockwise };

// Everything that decides what a lens frame looks like and what a release leaves behind. This
// is the only place a lens option lives: the menu's marks are drawn from it, and the renderer
// reads nothing else. Values start as the program starts.
struct LensSettings {
    // Edge length of the lens square, diameter of a circle; never 0.
    std::uint16_t LensSize = 200;
    // The zoom is ZoomNum / ZoomDen.
    std::uint8_t ZoomNum = 2;
    std::uint8_t ZoomDen = 1;
    std::uint8_t ShapeIndex = kSquare;
    // How source pixels are taken from the snapshot: NOTSRCCOPY inverts the colours.
    gdi::RasterOperation RasterOp = gdi::SRCCOPY;
    // -1 mirrors that axis.
    std::int16_t FlipX = 1;
    std::int16_t FlipY = 1;
    QuarterTurn Turn = QuarterTurn::None;
    bool Smooth = false;
    bool Frame = true;
    // Drawn only at zooms of 4 and more.
    bool Grid = false;
    bool Grayscale = false;
    // A release leaves the lens on the screen.
    bool PermaMode = false;

    bool Inverted() const { return RasterOp == gdi::NOTSRCCOPY; }
    bool Mirrored() const { return FlipX < 0 || FlipY < 0; }

    friend bool operator==(const LensSettings&, const LensSettings&) = default;
};

} // namespace lupix
