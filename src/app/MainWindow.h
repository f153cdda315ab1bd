#pragma once

#include "lens/KORAzoomform.h"
#include "widgets/MenuView.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace lupix::app {

// The main window's widgets over the form's model: every event runs the form's handler and
// then brings the widgets up to date with the model. It decides nothing itself.
class MainWindow : public QWidget {
public:
    explicit MainWindow(lens::TKORAzoomform& form);

    // Runs a handler of the form, reporting an escaping exception in a message box, then
    // shows the model's state and runs what is to follow every event.
    void Run(const std::function<void()>& handler);
    void SetAfterEachEvent(std::function<void()> afterEachEvent) { afterEachEvent_ = std::move(afterEachEvent); }
    // Mirrors the model's labels, size field and timer into the widgets.
    void Sync();
    // Brings the window to the front and gives it the keyboard.
    void Activate();
    // A window that no monitor shows whole any more goes back to its first place on the
    // primary monitor.
    void KeepOnAMonitor();

    // What the desktop needs of the window during a drag.
    void SetCursorHidden(bool hidden);
    // The global shortcut was pressed, wherever the keyboard was.
    void ShortcutPressed();
    // The global shortcut's combination: while the lens is up the window has the keyboard, and
    // the combination reaches it as an ordinary key.
    void SetLensShortcut(QKeyCombination combination) { lensShortcut_ = combination; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWidgets();
    // While the lens is up every key is the lens's: a control, the shortcut, or nothing. False
    // when the lens is not up.
    bool LensKeyPressed(const QKeyEvent& event);

    lens::TKORAzoomform& form_;
    // The notice the size field takes the place of while it is open.
    QLabel* notice_;
    QLineEdit* sizeField_;
    // Repaints a lens that PermaMode keeps on the screen.
    QTimer repaintTimer_;
    std::unique_ptr<widgets::MenuView> menu_;
    bool cursorHidden_ = false;
    std::function<void()> afterEachEvent_;
    QKeyCombination lensShortcut_ {};
    // The wheel's turn not yet used: a notch is 120, and touchpads send parts of one.
    int wheelTurn_ = 0;
};

} // namespace lupix::app
