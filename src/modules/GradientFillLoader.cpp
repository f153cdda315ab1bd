/*
 * Switches GradientFillProc between a module's entry point and the built-in fallback. Load and
 * unload share one counted state, so only the first load and the last unload touch the module and
 * the pointer.
 */
#include "GradientFillLoader.h"

#include "modules/SharedLibrary.h"
#include "raster/Draw.h"

#include <cassert>

namespace lupix::modules {

GradientFillFunction GradientFillProc = &GradientFillFallback;

namespace {

struct LoaderState {
    int startCount = 0;
    SharedLibrary module;
};

LoaderState& State()
{
    static LoaderState state;
    return state;
}

} // namespace

bool GradientFillFallback(raster::Surface& surface, const raster::TriVertex* vertices, std::uint32_t vertexCount,
    const void* /*meshes*/, std::uint32_t /*meshCount*/, std::uint32_t /*mode*/)
{
    if (vertices == nullptr || vertexCount < 2)
        return false;
    const raster::Rect rect { vertices[0].x, vertices[0].y, vertices[1].x, vertices[1].y };
    return raster::FillRect(surface, rect, raster::GetStockObject(raster::WHITE_BRUSH));
}

bool LoadGradientFill(const std::string& modulePath)
{
    LoaderState& state = State();
    // Two loads take the count to 2; the first unload leaves 1 and changes nothing, the second
    // reaches 0 and frees the module. A failed load counts as well, so it needs its unload too.
    if (state.startCount++ == 0) {
        state.module = SharedLibrary(modulePath);
        auto* entry = reinterpret_cast<GradientFillFunction>(state.module.Find("GradientFill"));
        GradientFillProc = entry != nullptr ? entry : &GradientFillFallback;
    }
    return GradientFillProc != &GradientFillFallback;
}

void UnloadGradientFill()
{
    LoaderState& state = State();
    assert(state.startCount > 0 && "UnloadGradientFill without a matching LoadGradientFill");
    if (state.startCount <= 0 || --state.startCount > 0)
        return;
    // The entry point goes before its module does.
    GradientFillProc = &GradientFillFallback;
    // Assigning an empty library closes the old handle.
    state.module = SharedLibrary();
}

} // namespace lupix::modules
