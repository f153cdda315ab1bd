#pragma once

#include "RenderCase.h"
#include "raster/Bitmap.h"

#include <string>
#include <vector>

namespace e2e {

// The program's look on the screen as lupix-render draws it from the same snapshot.
using LensSettings = lupix::render::RenderCase;

// The whole screen after one lens frame at `centre`, drawn from `before` (the screen as it
// was just before the press) with `settings`. Throws std::runtime_error if it cannot draw.
lupix::raster::Bitmap ExpectedLensScreen(
    const lupix::raster::Bitmap& before, LensSettings settings, lupix::raster::Point centre);

// The whole screen with the perma window of the lens at `centre` on `before`: the perma
// picture lupix-render draws, with its key colour letting `before` show through.
lupix::raster::Bitmap ExpectedPermaScreen(
    const lupix::raster::Bitmap& before, LensSettings settings, lupix::raster::Point centre);

// A monitor of a screen whose monitors may differ in scale: where it lies in the session's units
// and in the device picture (the monitors' own pixels side by side), and its scale.
struct ScaledMonitor {
    lupix::raster::Rect units;
    lupix::raster::Rect device;
    lupix::lens::DeviceScale scale;
};

// The device picture after one lens frame at `centre` (in the session's units), drawn from
// `before` (the device picture just before the press): the lens covers its size in units on
// every monitor, and each monitor's part of it is lupix-render's screen at that monitor's
// scale, drawn from the screen at that scale (LayoutAtScale): its own pixels as they are, and
// where a lens across a seam magnifies its neighbour's, those brought to its scale. Throws
// std::runtime_error if it cannot draw, std::logic_error for scales that LayoutAtScale cannot
// bring together.
lupix::raster::Bitmap ExpectedDeviceLensScreen(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre);
// The same with the perma window's lens at `centre`, as ExpectedPermaScreen on each monitor.
lupix::raster::Bitmap ExpectedDevicePermaScreen(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre);
// RenderRecipe for each monitor's part of ExpectedDeviceLensScreen, one a line.
std::string DeviceRenderRecipe(const lupix::raster::Bitmap& before, const LensSettings& settings,
    const std::vector<ScaledMonitor>& monitors, lupix::raster::Point centre);
// The monitors' units together: the whole screen in the session's units.
lupix::raster::Rect LayoutUnits(const std::vector<ScaledMonitor>& monitors);

// The whole screen at `scale`, its units times the scale in pixels, from `before`: each
// monitor's own pixels at its own scale, repeated where the scale is a whole multiple of the
// monitor's, the mean of each block where the monitor's is a whole multiple of the scale.
lupix::raster::Bitmap LayoutAtScale(
    const lupix::raster::Bitmap& before, const std::vector<ScaledMonitor>& monitors, lupix::lens::DeviceScale scale);
// Where a point in units falls in a monitor's device pixels, also off the monitor: the first
// device pixel of the unit.
lupix::raster::Point DevicePointOn(const ScaledMonitor& monitor, lupix::raster::Point units);

// The lens square around `centre` with a margin, so that a lens drawn too large or in the
// wrong place shows too, cut to the screen.
lupix::raster::Rect LensArea(lupix::raster::Point centre, int lensSize, const lupix::raster::Rect& screen);

// The square of `lensSize` around `centre`: where the lens window and the perma window stand.
lupix::raster::Rect LensSquare(lupix::raster::Point centre, int lensSize);
// The lens size of the settings on the screen, in its device pixels.
int LensSizeOf(const LensSettings& settings);

// Saves `before` and gives the lupix-render command line that draws the expected screen
// from it again, for a failure message.
std::string RenderRecipe(
    const lupix::raster::Bitmap& before, const LensSettings& settings, lupix::raster::Point centre);

} // namespace e2e
