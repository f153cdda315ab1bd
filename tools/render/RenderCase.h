#pragma once

#include "lens/DeviceScale.h"
#include "lens/LensSettings.h"
#include "raster/Gdi.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lupix::render {

enum class Mode { Screen, Perma };

// One case of lupix-render: the snapshot, the output, the path of lens centres and the
// settings, as the command line gives them. Defaults are the program's start values.
struct RenderCase {
    std::string snapshotPath;
    std::string outPath;
    Mode mode = Mode::Screen;
    std::vector<raster::Point> path;
    bool restore = false;
    // The lens options, as the menu and the size field set them.
    lens::LensSettings lens;
    // The screen's device pixels per unit of the lens size, as on a screen at that scale.
    lens::DeviceScale scale;
    bool transfer = true;
};

// Reads one case's arguments (without the program name). On failure `error` names the problem.
bool ParseArguments(std::span<const std::string> arguments, RenderCase& result, std::string& error);

// The arguments that give a case `lens` (" --size 200 --zoom 2/1 --shape square" and the
// options that differ from the start values), each with a blank before it.
std::string LensArguments(const lens::LensSettings& lens);

// The argument that gives a case `scale` (" --scale 1.5"), nothing for a scale of 1.
std::string ScaleArgument(lens::DeviceScale scale);

// Splits a batch line into arguments at blanks; "double quotes" keep blanks in one argument.
bool SplitArguments(const std::string& line, std::vector<std::string>& arguments, std::string& error);

// Draws the case's frames from the snapshot and gives the picture to write: the whole screen
// in screen mode, the perma window's picture in perma mode, as many pixels square as the lens
// size at the scale.
bool Render(const RenderCase& settings, const raster::Bitmap& snapshot, raster::Bitmap& output, std::string& error);

// The whole command line: returns the process's exit status (0 done, 1 could not render or
// write, 2 bad arguments or unreadable image) and reports problems on `errors`.
int RunCommandLine(std::span<const std::string> arguments, std::string& errors);

} // namespace lupix::render
