#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Color.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace desktop {

// A frameless window above the others that shows a picture 1:1 at a given place on the screen.
// Pixels of the key colour are neither shown nor hit: the desktop shows through them and
// gets the mouse there. The pointer is not drawn over the window.
class PermaWindow : public QWidget {
public:
    explicit PermaWindow(gdi::ColorRef keyColor);

    // Shows `picture` with its top-left corner at (place.left, place.top) of the screen, in
    // root coordinates; the window comes to the front and becomes the active one. A picture
    // of nothing but the key colour leaves the window hidden.
    void ShowPicture(const gdi::Rect& place, const gdi::Bitmap& picture);

    // Runs on a click on a visible pixel.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRgb key_;
    QImage picture_;
    bool pressed_ = false;
};

} // namespace desktop
