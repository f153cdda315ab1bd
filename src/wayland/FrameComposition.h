#pragma once

#include "VideoFrame.h"
#include "raster/Bitmap.h"

#include <span>

namespace lupix::wayland {

// A monitor's picture from its screen cast, and the monitor's place in the desktop's layout as
// the desktop gave it: its position and size in the layout's units (no size: the picture's own).
// A desktop that lays monitors out in scaled units (GNOME with scale-monitor-framebuffer, the
// default of Debian 13) gives a monitor at scale 2 half as many units as its picture has pixels.
struct PlacedFrame {
    const VideoFrame* frame = nullptr;
    raster::Point position;
    int width = 0;
    int height = 0;
};

// The whole screen from the monitors' pictures: the layout enlarged by the largest scale among
// the monitors (pixels of a picture per unit of its monitor's width), so that the sharpest
// monitor keeps all its pixels, each picture brought to its place's size and laid there, black
// where no monitor lies. A desktop that lays monitors out in pixels gives the layout itself.
// Throws std::invalid_argument when there is no picture, or a place is empty.
raster::Bitmap ComposeFrames(std::span<const PlacedFrame> frames);
// Whether that screen is the one monitor's picture as it is (a single monitor, its place the
// picture's shape at any scale): then the picture itself serves, without a copy.
bool ComposesAsItIs(std::span<const PlacedFrame> frames);

} // namespace lupix::wayland
