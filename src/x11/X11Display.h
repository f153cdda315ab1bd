#pragma once

// Xlib's types, named without its headers: those define macros such as None, Complex and
// Status that break ordinary code. Only .cpp files include Xlib, after everything else.
struct _XDisplay;
struct _XGC;
struct _XImage;

namespace lupix::x11 {

using XDisplay = _XDisplay;
using XGc = _XGC*;
using XId = unsigned long;

// The X connection of the running Qt application (the xcb platform), or nullptr on any
// other platform. Lupix shares it with Qt, so that requests from both reach the server in
// the order they were made.
XDisplay* ApplicationDisplay();

} // namespace lupix::x11
