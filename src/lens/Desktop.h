#pragma once

#include "DeviceScale.h"
#include "ExtraView.h"
#include "raster/Gdi.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What a lens needs from the desktop it runs on: the screen as a surface, a snapshot of it,
// the pointer, and the two windows' looks. The desktop shell implements it
// on X11; tests implement it with a bitmap for a screen.
namespace lupix::lens {

// The answer to a request for a snapshot: the copy of the whole screen, or why there is none,
// as the end of a sentence ("the desktop refused the screenshot").
struct SnapshotAnswer {
    raster::Bitmap snapshot;
    std::string failure;
    // The copy at each extra view's pixels, in the order of ExtraViews(); the views' surfaces
    // show these.
    std::vector<raster::Bitmap> views;

    bool Succeeded() const { return failure.empty(); }
};

using SnapshotDone = std::function<void(SnapshotAnswer)>;

class Desktop {
public:
    virtual ~Desktop() = default;

    // A surface on the whole screen, every monitor, held until ReleaseScreenSurface; pixel (0, 0) is
    // the screen's top-left corner. What is drawn on it shows over every window once presented.
    virtual raster::Surface& AcquireScreenSurface() = 0;
    // Stops showing what was drawn: the screen looks as the other programs paint it again.
    virtual void ReleaseScreenSurface() = 0;
    // Shows the screen surface inside `shape` (the lens, or the whole screen while the
    // spotlight dims it), over every window, and nothing of it elsewhere; pixels drawn since the
    // last call reach the screen.
    virtual void Present(const raster::Region& shape) = 0;
    // Asks for a copy of the whole screen, taken after everything Lupix itself shows is
    // hidden, while the screen surface is held; the surface's pixels become the copy's. Parts
    // of the screen that no monitor shows are black in it. `done` runs exactly once: from inside
    // the call where the desktop copies the screen itself (X11), or later, from the event loop,
    // where a compositor has to be asked. A copy that cannot be made at once may also throw.
    virtual void RequestSnapshot(SnapshotDone done) = 0;

    // The device pixels of the screen surface per unit of the session's, where the lens is to
    // be drawn: the lens covers its size in units. Read at each press; 1 unless a desktop
    // says otherwise.
    virtual DeviceScale Scale() const { return {}; }

    // The other pictures of the screen that monitors at lower scales show instead of the screen
    // surface, held with it; read at each press, after AcquireScreenSurface. Most desktops
    // have none.
    virtual std::vector<ExtraView> ExtraViews() { return {}; }
    // Present for the extra view `view`, in its own coordinates.
    virtual void PresentView(std::size_t /*view*/, const raster::Region& /*shape*/) { }

    // Where the pointer is, in the screen surface's coordinates.
    virtual raster::Point PointerPosition() = 0;
    // Mouse moves anywhere on the screen, and the keys, reach the main window until released.
    virtual void GrabPointer() = 0;
    virtual void ReleasePointer() = 0;
    // The main window's opacity: 10 of 255 while faint (during a drag), opaque otherwise.
    virtual void SetMainWindowFaint(bool faint) = 0;
    // The application-wide pointer.
    virtual void SetPointerHidden(bool hidden) = 0;

    // The perma window: a frameless, stay-on-top window at `place` showing `picture` 1:1,
    // whose key-colour pixels are invisible and let the mouse through; `FrozenScreen` is the
    // snapshot the lens was drawn from, for desktops where the window cannot be see-through.
    virtual void ShowPermaWindow(
        const raster::Rect& place, const raster::Bitmap& picture, const raster::Bitmap& FrozenScreen)
        = 0;
    virtual void HidePermaWindow() = 0;
    virtual bool PermaWindowVisible() const = 0;
};

} // namespace lupix::lens
