/*
 * Finds the main window, judges whether it is painted, and works its pop-up menus by keyboard.
 * PopupMenus sends keys only after the expected number of menus is open, since keys sent earlier
 * could miss the menu. Positions are shares of the client area, so they follow the window's size.
 */
#include "MainWindow.h"

#include "Wait.h"

#include <gtest/gtest.h>

namespace e2e {

std::optional<WindowInfo> WaitForMainWindowMapped(Display* display, LupixProcess& lupix)
{
    std::optional<WindowInfo> found;
    WaitUntil([&] {
        const std::vector<WindowInfo> windows = ViewableWindowsNamed(display, "Lupix", OverrideRedirect::Exclude);
        if (!windows.empty())
            found = windows.front();
        // The end of the program also stops the wait, so a crash at start is reported without
        // waiting out the time limit.
        return found.has_value() || !lupix.Running();
    });
    return found;
}

bool MainWindowPainted(const lupix::raster::Bitmap& picture, const lupix::raster::Rect& client)
{
    constexpr lupix::raster::ColorRef kCream { 255, 251, 240 };
    if (client.IsEmpty())
        return false;
    long cream = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            cream += picture.PixelColor(x, y) == kCream ? 1 : 0;
    // An area of 200 by 100 needs 5000 cream pixels of its 20000. The empty area is turned away
    // above, which also avoids a division by zero.
    return double(cream) / double(client.Width() * client.Height()) >= 0.25;
}

lupix::raster::Point DragHandleOf(const lupix::raster::Rect& client)
{
    // Below the size field and left of the preset labels.
    return { client.left + static_cast<int>(client.Width() * 55 / 100),
        client.top + static_cast<int>(client.Height() * 80 / 100) };
}

PopupMenus::PopupMenus(Display* display, Input& input, std::function<std::string()> describe,
    std::function<void(lupix::raster::Point)> rightClick)
    : display_(display)
    , input_(input)
    , describe_(std::move(describe))
    , rightClick_(std::move(rightClick))
{
    if (!rightClick_)
        rightClick_ = [this](lupix::raster::Point at) {
            input_.MoveTo(at);
            input_.Click(3);
        };
}

void PopupMenus::WaitForMenus(int pid, std::size_t count)
{
    std::size_t open = 0;
    const bool reached = WaitUntil([&] {
        open = ViewablePopupMenus(display_, pid).size();
        return open == count;
    });
    ASSERT_TRUE(reached) << "expected " << count << " open pop-up menu(s) of Lupix, saw " << open << "; "
                         << describe_();
}

void PopupMenus::Choose(int pid, const lupix::raster::Rect& client, PopupMenuItem item, std::optional<int> subItem)
{
    // For a client 200 wide the clicks fall 70 and 120 from its left edge in turn.
    const int across = (opened_++ % 2 == 0) ? 35 : 60; // per cent of the width
    rightClick_({ client.left + static_cast<int>(client.Width() * across / 100),
        client.top + static_cast<int>(client.Height() * 80 / 100) });
    ASSERT_NO_FATAL_FAILURE(WaitForMenus(pid, 1)) << "a right click on the main window should open its pop-up menu";
    // The menu opens with nothing selected: the first Down selects the first item.
    input_.Keys(std::vector<std::string>(static_cast<std::size_t>(item) + 1, "Down"));
    // An item's enum value sets the number of key presses: Shape is 3 and takes four Downs, but
    // Diamond, also 3, takes three, as the submenu opens with its first item selected.
    if (subItem) {
        // Right opens the submenu with its first item selected.
        input_.Keys({ "Right" });
        ASSERT_NO_FATAL_FAILURE(WaitForMenus(pid, 2)) << "Right should open the submenu";
        if (*subItem > 0)
            input_.Keys(std::vector<std::string>(static_cast<std::size_t>(*subItem), "Down"));
    }
    input_.Keys({ "Return" });
    ASSERT_NO_FATAL_FAILURE(WaitForMenus(pid, 0)) << "Return should close the menu";
}

} // namespace e2e
