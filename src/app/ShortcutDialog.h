#pragma once

#include <QDialog>
#include <QKeyCombination>
#include <QLineEdit>

class QLabel;
class QPushButton;

namespace lupix::app {

class Hotkey;

// A field that takes one key combination as it is pressed and shows it. A combination needs
// Ctrl, Alt or Super: Enter, Esc and Tab alone keep their meaning in the dialog.
class ShortcutField : public QLineEdit {
public:
    explicit ShortcutField(QWidget* parent);

    QKeyCombination Combination() const { return combination_; }
    void SetCombination(QKeyCombination combination);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QKeyCombination combination_ {};
};

// The small dialog that changes the global shortcut. OK asks the desktop for the combination in
// the field; a refusal is said in a message box and the dialog stays open with the shortcut as
// it was.
class ShortcutDialog : public QDialog {
public:
    ShortcutDialog(Hotkey& hotkey, QWidget* parent);
    ~ShortcutDialog() override;

    void accept() override;

private:
    void ShowState();

    Hotkey& hotkey_;
    ShortcutField* field_;
    QLabel* state_;
    QPushButton* ok_;
};

// Opens the dialog, or brings the open one to the front.
void ShowShortcutDialog(Hotkey& hotkey, QWidget* parent);

} // namespace lupix::app
