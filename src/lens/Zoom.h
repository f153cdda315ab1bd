#pragma once

#include <cstdint>

namespace lupix {

// The zoom factor ZoomNum / ZoomDen. It belongs to the program rather than to a window: it
// exists before any window and keeps its value for the whole run.
extern std::uint8_t ZoomNum;
extern std::uint8_t ZoomDen;

} // namespace lupix
