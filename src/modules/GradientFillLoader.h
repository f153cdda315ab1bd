#pragma once

#include "raster/GradientFill.h"

#include <cstdint>
#include <string>

namespace lupix::modules {

// The module that carries the gradient fill, installed beside the program.
inline constexpr const char* kGradientModuleName = "liblupix-gradient.so";

using GradientFillFunction = bool (*)(raster::Surface& surface, const raster::TriVertex* vertices,
    std::uint32_t vertexCount, const void* meshes, std::uint32_t meshCount, std::uint32_t mode);

// The gradient fill the program draws with: the module's entry point while the module is
// loaded and has one, GradientFillFallback at every other time (before the first load, after
// the last unload, and when the module or its entry point is missing). Never null.
extern GradientFillFunction GradientFillProc;

// What a user sees without the module: the rectangle from the first vertex (its upper-left
// corner) to the second (lower-right, outside as for every rectangle) filled with the stock
// white brush, clipped like any fill. Colours, meshes and mode are ignored; vertices in the
// other order give an empty rectangle and draw nothing. False when there are not two
// vertices to read; otherwise whether the fill succeeded.
bool GradientFillFallback(raster::Surface& surface, const raster::TriVertex* vertices, std::uint32_t vertexCount,
    const void* meshes, std::uint32_t meshCount, std::uint32_t mode);

// Start-up and shut-down of the gradient fill, counted: the first LoadGradientFill loads the
// module at modulePath and looks up "GradientFill" in it; later calls only count (their path
// is not looked at). The UnloadGradientFill matching the first load frees the module and puts
// the fallback back. Calling UnloadGradientFill more often than LoadGradientFill is a caller's
// error. Both belong to start-up and shut-down on one thread; they are not synchronised.
// Returns whether GradientFillProc is the module's entry point.
bool LoadGradientFill(const std::string& modulePath);
void UnloadGradientFill();

// One load of the gradient fill for as long as it lives.
class ScopedGradientFill {
public:
    explicit ScopedGradientFill(const std::string& modulePath)
        : fromModule_(LoadGradientFill(modulePath))
    {
    }
    ~ScopedGradientFill() { UnloadGradientFill(); }
    ScopedGradientFill(const ScopedGradientFill&) = delete;
    ScopedGradientFill& operator=(const ScopedGradientFill&) = delete;

    bool FromModule() const { return fromModule_; }

private:
    bool fromModule_;
};

} // namespace lupix::modules
