#pragma once

#include "TempDir.h"
#include "WaylandSession.h"
#include "raster/Bitmap.h"

#include <string>

namespace e2e {

// grim's picture of one of the session's outputs at its device pixels, through a file in
// `folder`; an empty bitmap, with the test failed, when grim fails.
lupix::raster::Bitmap GrabOutput(const WaylandSession& session, const std::string& output, const TempDir& folder);

} // namespace e2e
