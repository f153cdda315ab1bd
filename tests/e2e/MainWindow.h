#pragma once

#include "Input.h"
#include "LupixProcess.h"
#include "XDisplay.h"
#include "raster/Bitmap.h"

#include <functional>
#include <optional>
#include <string>

namespace e2e {

// The pop-up menu's items as the arrow keys reach them (separators are skipped).
enum class PopupMenuItem {
    Zoomfactor,
    Smooth,
    ChangeSize,
    Shape,
    Frame,
    Grid,
    Spotlight,
    Colors,
    FlipRotate,
    PermaMode,
    Shortcut,
    RememberSettings,
    About,
    Help,
    Exit
};
enum class ShapeItem { Square, Circle, Roundsquare, Diamond };
enum class ColorsItem { InvertColors, Grayscale };
// With the parallelogram transfer; without it the two rotations are missing and
// "Don't Rotate" follows "Vertically".
enum class FlipRotateItem { Horizontally, Vertically, RotateClockwise, RotateCounterclockwise, DontRotate };
// Zoomfactor's items: 0.25, 0.5, 1, 1.5, 2, 3, 4, 8, 16, 32, 64.
inline constexpr int kZoomItemOfFour = 6;

// The title of the window that keeps the last lens on the screen in PermaMode.
inline constexpr const char* kPermaWindowName = "Lupix PermaMode";

// Waits until the program maps its main window (a managed window named "Lupix") on the
// display; nothing when it does not, or ends first.
std::optional<WindowInfo> WaitForMainWindowMapped(Display* display, LupixProcess& lupix);

// Whether the main window's client area `client` (in a picture of it) is painted: a good
// share of it has the window's cream background, RGB(255, 251, 240).
bool MainWindowPainted(const lupix::raster::Bitmap& picture, const lupix::raster::Rect& client);

// Where a left press starts a drag: the main window (its client area on the screen) away
// from the preset labels and the size field, at any scale.
lupix::raster::Point DragHandleOf(const lupix::raster::Rect& client);

// The program's pop-up menus on one X display, opened and picked from with the keyboard.
class PopupMenus {
public:
    // `describe` tells how the program stands, for failure messages. `rightClick` clicks the
    // right button at a point (nothing given: a move there and a click).
    PopupMenus(Display* display, Input& input, std::function<std::string()> describe,
        std::function<void(lupix::raster::Point)> rightClick = nullptr);

    // Opens the menu with a right click on the main window (its client area `client`) of
    // process `pid` and picks an item (and an item of its submenu) with the arrow keys and
    // Return. Use with ASSERT_NO_FATAL_FAILURE. Successive menus open from two places in
    // turn: two right clicks at one place within the double-click time are a double click,
    // which opens no menu.
    void Choose(
        int pid, const lupix::raster::Rect& client, PopupMenuItem item, std::optional<int> subItem = std::nullopt);

private:
    void WaitForMenus(int pid, std::size_t count);

    Display* display_;
    Input& input_;
    std::function<std::string()> describe_;
    std::function<void(lupix::raster::Point)> rightClick_;
    int opened_ = 0;
};

} // namespace e2e
