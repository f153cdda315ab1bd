/*
 * Asks Qt for its X11 interface, allowing for no application object and for other platforms.
 */
#include "X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace lupix::x11 {

XDisplay* ApplicationDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace lupix::x11
