#pragma once

#include <QWidget>

namespace lupix::widgets {

// A one-pixel window out of sight that takes the pointer and the keyboard for the main window
// while the main window cannot: minimised or hidden, it is not viewable, and X grants no grab to
// a window that is not. Every mouse, wheel and key event it gets goes on to the main window.
class InputStandIn : public QWidget {
public:
    explicit InputStandIn(QWidget& forwardTo);

protected:
    bool event(QEvent* event) override;

private:
    QWidget& forwardTo_;
};

} // namespace lupix::widgets
