#pragma once

#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace lupix::widgets {

// A label that takes every press on it for itself and runs `onClick` when the left button is
// pressed and released on it. Presses on it never reach the window below.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click
            = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        if (click && onClick)
            onClick();
    }

private:
    bool pressed_ = false;
};

// A label that passes its mouse presses, moves and releases to the given handlers.
class ForwardingLabel : public QLabel {
public:
    explicit ForwardingLabel(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        setMouseTracking(true);
    }
    std::function<void(QMouseEvent*)> onPress, onMove, onRelease;

protected:
    void mousePressEvent(QMouseEvent* event) override { Forward(onPress, event); }
    void mouseMoveEvent(QMouseEvent* event) override { Forward(onMove, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { Forward(onRelease, event); }

private:
    static void Forward(const std::function<void(QMouseEvent*)>& handler, QMouseEvent* event)
    {
        event->accept();
        if (handler)
            handler(event);
    }
};

} // namespace lupix::widgets
