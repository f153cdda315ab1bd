#pragma once

#include "platform/gdi/Bitmap.h"

#include <cstdint>
#include <string>

namespace lupix {

// One input of an output position: a source index (column or row) and its weight.
struct SampleWeight {
    int index = 0;
    float weight = 0.0f;
};

// The inputs of one output position; a triangle filter of radius 1 yields at most two.
struct WeightList {
    int count = 0;
    SampleWeight entries[3];
};

float TriangleFilter(float x);
std::uint8_t ClampByte(float v);
void CopyColorTable(const gdi::Bitmap& from, gdi::Bitmap& to);

// Resamples the rectangle [left, right) x [top, bottom) of source onto the whole of
// destination. Returns false on any failure and never throws; when failure is given it
// receives the reason ("Source bitmap too small", ...).
bool SmoothStretch(const gdi::Bitmap& source, gdi::Bitmap& destination, int left, int top, int right, int bottom,
                   std::string* failure = nullptr);

} // namespace lupix
