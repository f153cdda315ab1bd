#pragma once

#include "desktop/GlobalShortcut.h"

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <string>

namespace lupix::lens {
class TKORAzoomform;
}

namespace lupix::app {

class MainWindow;

// Super+Alt+Z: no default shortcut of GNOME, KDE Plasma or Xfce uses Z with any modifiers, and
// Super with Alt is where all three keep their accessibility keys.
inline constexpr QKeyCombination kDefaultLensShortcut { Qt::MetaModifier | Qt::AltModifier, Qt::Key_Z };

// How a combination reads to a user: "Super+Alt+Z" (Qt calls the Super key Meta).
QString ShortcutText(QKeyCombination combination);

// The global shortcut that shows the lens: the combination wanted, whether the desktop gave it,
// and its presses, which go to the main window. Without global shortcuts on this desktop the
// menu item says so and cannot be chosen.
class Hotkey {
public:
    // When the shortcut is asked of the desktop first.
    enum class Binding {
        // At the start (X11: a key grab is silent and at once).
        AtStart,
        // Once a user chooses one in the dialog, or had chosen one and it was remembered: a
        // portal may show a dialog of its own at every request.
        WhenChosen,
    };

    // `shortcut` is the desktop's way of giving programs shortcuts, or nullptr for none. With
    // `offerPending` the desktop is still being asked whether it has any (OfferLearned follows).
    Hotkey(desktop::GlobalShortcut* shortcut, MainWindow& window, lens::TKORAzoomform& form, bool offerPending = false);

    // The combination the program starts with, bound now or later as `binding` says. A refusal
    // is told in one line on standard error: at the start there is nobody to ask yet.
    void Start(QKeyCombination combination, Binding binding = Binding::AtStart);
    // The desktop has said whether it gives programs global shortcuts.
    void OfferLearned();
    // A combination chosen in the dialog: `done` gets the desktop's refusal, or an empty text.
    // After a refusal the shortcut held before stays.
    void Change(QKeyCombination combination, std::function<void(std::string refusal)> done);

    QKeyCombination Wanted() const { return wanted_; }
    // Whether the desktop gave the wanted combination.
    bool Bound() const { return bound_; }
    bool Offered() const { return shortcut_ != nullptr && shortcut_->Offered(); }

    // Runs when the combination in force changes, after the start.
    std::function<void(QKeyCombination)> onChanged;
    // While set, a press of the shortcut goes here instead of to the main window: the dialog
    // that changes it is being typed in, and the shortcut there is a combination like others.
    std::function<void(QKeyCombination)> catcher;

private:
    // Shows in the menu whether this desktop has global shortcuts.
    void ShowOffer();
    void BindWanted();

    desktop::GlobalShortcut* shortcut_;
    MainWindow& window_;
    lens::TKORAzoomform& form_;
    QKeyCombination wanted_ = kDefaultLensShortcut;
    bool bound_ = false;
    bool offerPending_;
    bool bindWhenOffered_ = false;
};

} // namespace lupix::app
