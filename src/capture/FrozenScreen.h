#pragma once

#include "CaptureWay.h"
#include "raster/Gdi.h"

#include <span>
#include <vector>

namespace lupix::capture {

// The frozen screen, `width` x `height` pixels with (0, 0) at the screen's top-left corner, from
// the monitors' pictures, composed once: the box around the monitors' places is laid over the
// whole screen, so that a layout in scaled units and one in pixels both land on the screen's
// pixels; each picture is brought to its place there (copied where the sizes agree, each screen
// pixel the average of the picture's pixels over it where the picture has more, as at scale 2),
// black where no monitor lies. One monitor whose picture is already the whole screen becomes the
// frozen screen itself, without a copy. Throws std::invalid_argument when there is no monitor,
// a picture or place is empty, or the screen is.
raster::Bitmap ComposeFrozenScreen(std::vector<MonitorPicture> monitors, int width, int height);

// Makes black every pixel of `screen` outside `shown` (rectangles in the screen's coordinates):
// what no monitor shows holds nothing a user has seen.
void BlackenOutside(raster::Bitmap& screen, std::span<const raster::Rect> shown);

} // namespace lupix::capture
