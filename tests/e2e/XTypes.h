#pragma once

// Xlib's types without Xlib's macros (None, Bool, Status, True ...), which break headers
// included after them, GoogleTest's among them. Only .cpp files include Xlib, last.
struct _XDisplay;
typedef struct _XDisplay Display;

namespace e2e {

using WindowId = unsigned long; // Xlib's Window
using PixmapId = unsigned long; // Xlib's Pixmap

} // namespace e2e
