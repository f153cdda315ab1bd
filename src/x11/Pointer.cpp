/*
 * Asks the server for the pointer and keeps only the root coordinates out of all that
 * XQueryPointer reports.
 */
#include "Pointer.h"

#include <X11/Xlib.h>

namespace lupix::x11 {

raster::Point PointerPosition(XDisplay* display)
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    return { rootX, rootY };
}

} // namespace lupix::x11
