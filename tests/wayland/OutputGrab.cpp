/*
 * Runs grim as a client of the session and reads its PPM file back into a bitmap.
 */
#include "OutputGrab.h"

#include "ChildProcess.h"
#include "Ppm.h"

#include <gtest/gtest.h>

#include <chrono>

namespace e2e {

lupix::raster::Bitmap GrabOutput(const WaylandSession& session, const std::string& output, const TempDir& folder)
{
    using namespace std::chrono_literals;
    const std::string file = folder.File(output + ".ppm");
    ChildProcess grim({ { "grim", "-t", "ppm", "-o", output, file }, session.ClientEnvironment(),
        folder.File("grim.log"), -1, std::nullopt, false });
    const std::optional<int> status = grim.WaitForExit(10s);
    lupix::raster::Bitmap picture;
    std::string error;
    // A missing status or any nonzero one skips the reading, so `error` is then empty in the
    // message. ADD_FAILURE doesn't return, so the caller still gets a bitmap and must expect an
    // empty one.
    if (!status || *status != 0 || !lupix::render::ReadPpmFile(file, picture, error))
        ADD_FAILURE() << "grim failed on " << output << ": " << error;
    return picture;
}

} // namespace e2e
