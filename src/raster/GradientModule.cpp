#include "GradientFill.h"

// The gradient fill as a loadable module: the program looks it up by name at start-up and
// falls back to a plain fill when the module or the entry point is missing.
extern "C" __attribute__((visibility("default"))) bool GradientFill(lupix::raster::Surface& surface,
    const lupix::raster::TriVertex* vertices, std::uint32_t vertexCount, const void* meshes, std::uint32_t meshCount,
    std::uint32_t mode)
{
    return lupix::raster::GradientFill(surface, vertices, vertexCount, meshes, meshCount, mode);
}
