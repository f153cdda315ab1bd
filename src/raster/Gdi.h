#pragma once

// The raster layer in one include: bitmaps, surfaces, regions, transfers, lines and shapes,
// with the names and argument order of the Windows drawing calls they stand in for.
#include "Arithmetic.h"
#include "Bitmap.h"
#include "Color.h"
#include "Draw.h"
#include "Geometry.h"
#include "Region.h"
#include "Surface.h"
#include "Transfer.h"
