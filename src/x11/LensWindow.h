#pragma once

#include "SharedImage.h"
#include "X11Display.h"
#include "raster/Region.h"

#include <QAbstractNativeEventFilter>

namespace lupix::x11 {

// The window through which the lens is shown over every other window: override-redirect (no
// window manager frames, moves or focuses it), raised above everything when shown, and
// transparent to the mouse. It covers the whole area of the drag, every monitor, but is visible
// only inside its shape, which is the lens, or the whole area while the spotlight dims the screen
// around the lens; elsewhere the screen shows through untouched. A shape that stays the same from
// frame to frame, as the whole area does, is not sent again. Because the X server destroys the
// window with the connection, a lens can never outlive the program.
//
// Where the compositor ignores window shapes (wlroots under Xwayland shows an override-redirect
// window's whole rectangle), the window is whole instead: it shows the entire image, which is
// the snapshot with the lens drawn into it, so that the screen looks as at the press except for
// the lens. A whole window stays mapped from its creation on, parked beside the screen while
// hidden: Xwayland gives a newly mapped window fresh memory, whose first filling costs more
// than the rest of a press (about 50 ms at 3840 x 2160); a parked window keeps its pixels, is
// filled there with the new picture, and then moved onto the screen.
//
// Having no background, the window would keep, without a compositor, the picture of a window
// that covered part of it and went, until the lens is drawn there again: for a lens that
// PermaMode keeps, a menu opened over it by a right press stays in it until the next left
// press. Such a part is copied again from the image at once, as it holds what was shown last;
// what a frame's own shape uncovers, the frame's copy paints, and it is not copied twice.
// The server says which part through Qt's connection; on a connection of its own (the soak
// tool, the benchmarks) nobody would read that, and it is not asked for. A whole window needs
// none of this: it lives under Xwayland, which composites.
class LensWindow : private QAbstractNativeEventFilter {
public:
    enum class Look { Shaped, Whole };

    // `area` is the screen's area in root coordinates; `image`, of the area's size, is what
    // the window shows, and outlives it.
    LensWindow(XDisplay* display, const raster::Rect& area, SharedImage& image, Look look = Look::Shaped);
    ~LensWindow() override;
    LensWindow(const LensWindow&) = delete;
    LensWindow& operator=(const LensWindow&) = delete;

    // Makes the window visible exactly inside `shape` (window coordinates, which are the
    // image's) and copies the part `changed` of the image into it.
    void Show(const raster::Region& shape, const raster::Rect& changed);
    void Hide();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void SetShape(const raster::Region& shape);
    // Where a whole window waits while hidden: right of the screen, outside every monitor, and
    // far enough that no shadow a compositor draws around it (mutter does) reaches the screen.
    raster::Point Parked() const { return { area_.right + 256, area_.top }; }

    XDisplay* display_;
    raster::Rect area_;
    SharedImage& image_;
    Look look_;
    // Whether the server tells Qt's connection which parts of the window were uncovered.
    bool repaintsUncovered_ = false;
    // The part of the image that the last frame copied into the window, and the number of the
    // copy's first request.
    raster::Rect lastCopy_ {};
    unsigned long lastCopyRequest_ = 0;
    // Whether parts uncovered were copied since the server last said it had them.
    bool copiedUncovered_ = false;
    XId window_ = 0;
    XGc gc_ = nullptr;
    bool shown_ = false;
    raster::Region shape_;
};

} // namespace lupix::x11
