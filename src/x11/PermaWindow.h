#pragma once

#include "SharedImage.h"
#include "X11Display.h"
#include "raster/Bitmap.h"
#include "raster/Color.h"

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>

namespace lupix::x11 {

// A frameless window above the others that shows a picture 1:1 at a given place on the screen.
// Pixels of the key colour are neither shown nor hit: the desktop shows through them and
// gets the mouse there. The pointer is not drawn over the window.
//
// It is an X window of its own rather than a Qt one: Qt places and sizes windows in its
// scaled units, and the picture must sit on exact device pixels at any scale. Its events
// arrive on Qt's connection and are taken from there.
class PermaWindow : private QAbstractNativeEventFilter {
public:
    PermaWindow(XDisplay* display, raster::ColorRef keyColor);
    ~PermaWindow() override;
    PermaWindow(const PermaWindow&) = delete;
    PermaWindow& operator=(const PermaWindow&) = delete;

    // Shows `picture` with its top-left corner at (place.left, place.top) of the screen, in
    // root coordinates; the window comes to the front and takes the keyboard. A picture of
    // nothing but the key colour leaves the window hidden.
    void ShowPicture(const raster::Rect& place, const raster::Bitmap& picture);
    void Hide();
    bool Visible() const { return mapped_; }

    // Runs on a click on a visible pixel.
    std::function<void()> onClick;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void Paint();

    XDisplay* display_;
    raster::ColorRef key_;
    XId window_ = 0;
    XId blankCursor_ = 0;
    XGc gc_ = nullptr;
    std::unique_ptr<SharedImage> picture_;
    bool mapped_ = false;
    bool pressed_ = false;
};

} // namespace lupix::x11
