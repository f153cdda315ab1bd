#pragma once

#include "raster/Bitmap.h"

#include <string>
#include <string_view>

namespace lupix::render {

// Reads a binary PPM (P6, maxval 255) into a 32-bit bitmap, or says in `error` what is wrong
// with it and returns false. The reader trusts nothing in the header: sizes must be positive,
// within what a bitmap holds, and covered by the data that follows.
bool ReadPpm(std::string_view bytes, raster::Bitmap& image, std::string& error);
bool ReadPpmFile(const std::string& path, raster::Bitmap& image, std::string& error);

// The bitmap as a binary PPM, top row first.
std::string EncodePpm(const raster::Bitmap& image);
bool WritePpmFile(const std::string& path, const raster::Bitmap& image, std::string& error);

} // namespace lupix::render
