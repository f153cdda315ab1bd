/*
 * Lets the user press a new key combination and has the hotkey adopt it. Combinations reach the
 * field by two paths: ordinary key events, and the hotkey's catcher, which the dialog holds while
 * it exists. OK passes the field's combination to Hotkey::Change, whose callback either closes the
 * dialog or reports the refusal.
 */
#include "ShortcutDialog.h"

#include "Hotkey.h"
#include "desktop/ShortcutText.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lupix::app {

namespace {

// The pointer turns null when the dialog is deleted on closing, which is how ShowShortcutDialog
// knows to make a new one.
QPointer<ShortcutDialog>& OpenDialog()
{
    static QPointer<ShortcutDialog> dialog;
    return dialog;
}

} // namespace

ShortcutField::ShortcutField(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("Press the keys"));
}

void ShortcutField::SetCombination(QKeyCombination combination)
{
    combination_ = combination;
    setText(ShortcutText(combination));
}

void ShortcutField::keyPressEvent(QKeyEvent* event)
{
    // The mask drops Qt's keypad flag among others, so Ctrl with the keypad's 5 is stored as plain
    // Ctrl+5.
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination pressed(modifiers, Qt::Key(event->key()));
    if (desktop::IsModifierKey(pressed.key()))
        return;
    // Enter, Esc and Tab alone, and any key without Ctrl, Alt or Super, keep their meaning.
    if (!desktop::CanBeGlobalShortcut(pressed)) {
        // An ignored key event goes on to the parent, so the dialog itself can act on Enter and
        // Esc.
        event->ignore();
        return;
    }
    SetCombination(pressed);
}

ShortcutDialog::ShortcutDialog(Hotkey& hotkey, QWidget* parent)
    : QDialog(parent)
    , hotkey_(hotkey)
{
    setWindowTitle(QStringLiteral("Lupix Shortcut"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Press the keys that show the lens at the pointer:"), this));
    field_ = new ShortcutField(this);
    layout->addWidget(field_);
    state_ = new QLabel(this);
    state_->setWordWrap(true);
    layout->addWidget(state_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &ShortcutDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &ShortcutDialog::reject);
    field_->SetCombination(hotkey_.Wanted());
    ShowState();
    // The shortcut pressed here is a combination like any other, not the lens.
    hotkey_.catcher = [this](QKeyCombination combination) { field_->SetCombination(combination); };
    field_->setFocus();
}

// The catcher holds this dialog's address: left set, the next caught shortcut would call into a
// destroyed object.
ShortcutDialog::~ShortcutDialog() { hotkey_.catcher = nullptr; }

void ShortcutDialog::ShowState()
{
    state_->setText(
        hotkey_.Bound() ? QStringLiteral("Now: %1").arg(ShortcutText(hotkey_.Wanted())) : QStringLiteral("Now: none"));
}

void ShortcutDialog::accept()
{
    const QKeyCombination chosen = field_->Combination();
    // An unchanged shortcut needs no request, but one that is not bound is asked for again.
    if (chosen == hotkey_.Wanted() && hotkey_.Bound()) {
        QDialog::accept();
        return;
    }
    ok_->setEnabled(false);
    // The answer may come after the dialog was cancelled and deleted; the pointer is null then and
    // the answer is dropped.
    QPointer<ShortcutDialog> self(this);
    hotkey_.Change(chosen, [self, chosen](const std::string& refusal) {
        if (!self)
            return;
        self->ok_->setEnabled(true);
        if (refusal.empty()) {
            // Named with its class to close the dialog directly: the override would begin again at
            // the comparison.
            self->QDialog::accept();
            return;
        }
        self->ShowState();
        // Left empty when nothing is bound, so the message claims no shortcut that still works.
        const QString kept = self->hotkey_.Bound()
            ? QStringLiteral(" The shortcut stays %1.").arg(ShortcutText(self->hotkey_.Wanted()))
            : QString();
        QMessageBox::warning(self, QStringLiteral("Lupix"),
            QStringLiteral("The desktop refused %1: %2.%3")
                .arg(ShortcutText(chosen), QString::fromStdString(refusal), kept));
    });
}

void ShowShortcutDialog(Hotkey& hotkey, QWidget* parent)
{
    QPointer<ShortcutDialog>& dialog = OpenDialog();
    if (!dialog) {
        dialog = new ShortcutDialog(hotkey, parent);
        dialog->setWindowModality(Qt::NonModal);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace lupix::app
