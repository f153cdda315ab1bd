#pragma once

#include "platform/gdi/Gdi.h"

// Drawing objects that start-up obtains once and the image operations only read afterwards.
namespace lupix {

// The parallelogram transfer, as start-up finds it at run time (it may be missing).
using PlgBltFunction = bool (*)(gdi::Surface& destination, const gdi::Point points[3], const gdi::Bitmap& source,
    int sourceX, int sourceY, int width, int height, const gdi::Bitmap* mask, int maskX, int maskY);

// The stock hollow brush and black pen.
extern gdi::Brush NullBrush;
extern gdi::Pen BlackPen;
// Null and false until start-up has found the transfer.
extern PlgBltFunction PlgBltProc;
extern bool PlgBltAvailable;

// Makes the parallelogram transfer present (our own PlgBlt) or absent for as long as it
// lives, as start-up would have found it; puts the previous state back afterwards. For tools
// and tests that run without the program's start-up.
class ScopedTransfer {
public:
    explicit ScopedTransfer(bool present)
        : previousProc_(PlgBltProc)
        , previousAvailable_(PlgBltAvailable)
    {
        PlgBltProc = present ? static_cast<PlgBltFunction>(&gdi::PlgBlt) : nullptr;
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

} // namespace lupix
