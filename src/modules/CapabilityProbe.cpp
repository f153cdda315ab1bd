/*
 * Publishes the stock objects and the optional PlgBlt entry point through globals in imaging, and
 * withdraws the entry point on destruction, before library_ unloads the module.
 */
#include "CapabilityProbe.h"

#include "imaging/DrawingObjects.h"

namespace lupix::modules {

CapabilityProbe::CapabilityProbe(const std::string& modulePath)
{
    imaging::NullBrush = raster::GetStockObject(raster::NULL_BRUSH);
    imaging::BlackPen = raster::GetStockObject(raster::BLACK_PEN);
    library_ = SharedLibrary(modulePath);
    imaging::PlgBltAvailable = library_.Loaded();
    imaging::PlgBltProc
        = imaging::PlgBltAvailable ? reinterpret_cast<imaging::PlgBltFunction>(library_.Find("PlgBlt")) : nullptr;
    // A module that loads but lacks the entry point counts as absent too.
    imaging::PlgBltAvailable = imaging::PlgBltProc != nullptr;
}

CapabilityProbe::~CapabilityProbe()
{
    // The entry point goes with the module.
    imaging::PlgBltProc = nullptr;
    imaging::PlgBltAvailable = false;
}

} // namespace lupix::modules
