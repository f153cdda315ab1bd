/*
 * Ties the global transfer pointer and its flag to the lifetime of one probe, whose destructor
 * body clears both before library_ is destroyed.
 */
#include "CapabilityProbe.h"

#include "imaging/DrawingObjects.h"

namespace lupix {

CapabilityProbe::CapabilityProbe(const std::string& modulePath)
{
    NullBrush = gdi::GetStockObject(gdi::NULL_BRUSH);
    BlackPen = gdi::GetStockObject(gdi::BLACK_PEN);
    library_ = SharedLibrary(modulePath);
    PlgBltAvailable = library_.Loaded();
    PlgBltProc = PlgBltAvailable ? reinterpret_cast<PlgBltFunction>(library_.Find("PlgBlt")) : nullptr;
    // A module without the entry point counts as absent too.
    PlgBltAvailable = PlgBltProc != nullptr;
}

CapabilityProbe::~CapabilityProbe()
{
    // The entry point goes with the module.
    PlgBltProc = nullptr;
    PlgBltAvailable = false;
}

} // namespace lupix
