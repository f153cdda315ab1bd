#pragma once

#include "X11Display.h"
#include "raster/Geometry.h"

#include <string>
#include <vector>

namespace lupix::x11 {

// A monitor and the name RandR gives it: under Xwayland, the compositor's name of its output.
struct NamedMonitor {
    std::string name;
    raster::Rect area;
};

// The active monitors as RandR lists them now, with their names; empty on a server without
// RandR monitors.
std::vector<NamedMonitor> NamedMonitors(XDisplay* display);

// The active monitors as RandR lists them now, in root coordinates and device pixels. A
// server without RandR monitors (or with none active) counts as one monitor over the whole
// root window.
std::vector<raster::Rect> Monitors(XDisplay* display);

} // namespace lupix::x11
