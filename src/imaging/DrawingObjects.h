#pragma once

#include "ImageOperations.h"
#include "raster/Gdi.h"

// Drawing objects that start-up obtains once and the image operations only read afterwards.
namespace lupix::imaging {

// The stock hollow brush and black pen.
extern raster::Brush NullBrush;
extern raster::Pen BlackPen;
// Null and false until start-up has found the transfer.
extern PlgBltFunction PlgBltProc;
extern bool PlgBltAvailable;

// The transfer start-up found, or nullptr: what the owner of a lens renderer gives it.
inline PlgBltFunction FoundTransfer() { return PlgBltAvailable ? PlgBltProc : nullptr; }

// Makes the parallelogram transfer present (our own PlgBlt) or absent for as long as it
// lives, as start-up would have found it; puts the previous state back afterwards. For tools
// and tests that run without the program's start-up.
class ScopedTransfer {
public:
    explicit ScopedTransfer(bool present)
        : previousProc_(PlgBltProc)
        , previousAvailable_(PlgBltAvailable)
    {
        PlgBltProc = present ? static_cast<PlgBltFunction>(&raster::PlgBlt) : nullptr;
        PlgBltAvailable = present;
    }
    ~ScopedTransfer()
    {
        PlgBltProc = previousProc_;
        PlgBltAvailable = previousAvailable_;
    }
    ScopedTransfer(const ScopedTransfer&) = delete;
    ScopedTransfer& operator=(const ScopedTransfer&) = delete;

private:
    PlgBltFunction previousProc_;
    bool previousAvailable_;
};

} // namespace lupix::imaging
