#pragma once

namespace lupix::lens {

// Where a lens is in its life. A press or the shortcut asks the desktop for a snapshot, the
// lens follows the pointer over it, and after the release it is gone or kept by PermaMode.
enum class LensState {
    // No lens: the screen is the other programs' own.
    None,
    // A press or the shortcut asked for the snapshot, which has not come yet; nothing is shown
    // or held.
    WaitingForSnapshot,
    // The left button is down: the lens follows the pointer.
    FollowingDrag,
    // The shortcut's lens follows the pointer with no button held.
    FollowingShortcut,
    // Kept by PermaMode where there is no parallelogram transfer: the lens stays on the
    // screen, repainted by the hold timer.
    HeldOnScreen,
    // Kept by PermaMode in the perma window; the screen is given back.
    HeldInPermaWindow,
};

// What brought the lens up: the left button, or the global shortcut.
enum class LensTrigger { Button, Shortcut };

} // namespace lupix::lens
