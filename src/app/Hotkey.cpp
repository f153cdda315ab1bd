/*
 * Keeps the wanted combination, the desktop's grant and the menu item in step. Requests go to the
 * shortcut object with a callback, and only an empty refusal there marks the combination as bound
 * and tells the window. A request made at the start waits for OfferLearned while the desktop's
 * answer is pending.
 */
#include "Hotkey.h"

#include "MainWindow.h"
#include "lens/KORAzoomform.h"

#include <QKeySequence>

#include <cstdio>

namespace lupix::app {

namespace {

constexpr const char* kShortcutCaption = "Shortcut...";
constexpr const char* kNoShortcutsCaption = "Shortcut... (this desktop offers no global shortcuts)";

} // namespace

QString ShortcutText(QKeyCombination combination)
{
    QString text = QKeySequence(combination).toString(QKeySequence::NativeText);
    text.replace(QStringLiteral("Meta"), QStringLiteral("Super"));
    return text;
}

Hotkey::Hotkey(desktop::GlobalShortcut* shortcut, MainWindow& window, lens::TKORAzoomform& form, bool offerPending)
    : shortcut_(shortcut)
    , window_(window)
    , form_(form)
    , offerPending_(offerPending && shortcut != nullptr)
{
    // The callback holds this object's address, so the object must stay in place while presses can
    // arrive. The catcher is looked up at each press, so setting or clearing it takes effect at
    // once.
    if (shortcut_ != nullptr)
        shortcut_->onActivated = [this] {
            if (catcher)
                catcher(wanted_);
            else
                window_.ShortcutPressed();
        };
    ShowOffer();
}

void Hotkey::ShowOffer()
{
    // Until the desktop has answered, the item reads as usual; chosen meanwhile, it says so.
    const bool offered = Offered() || offerPending_;
    form_.Shortcut1->Caption = offered ? kShortcutCaption : kNoShortcutsCaption;
    form_.Shortcut1->enabled = offered;
}

void Hotkey::Start(QKeyCombination combination, Binding binding)
{
    wanted_ = combination;
    ShowOffer();
    if (binding != Binding::AtStart)
        return;
    if (offerPending_)
        bindWhenOffered_ = true;
    else if (Offered())
        BindWanted();
}

void Hotkey::OfferLearned()
{
    offerPending_ = false;
    ShowOffer();
    if (bindWhenOffered_ && Offered())
        BindWanted();
    // Cleared whatever the answer was, so another call does not repeat the start's request.
    bindWhenOffered_ = false;
}

void Hotkey::BindWanted()
{
    const QKeyCombination combination = wanted_;
    shortcut_->Bind(combination, [this, combination](const std::string& refusal) {
        // The answer may come after Change has bound a combination; it is then dropped, so a late
        // refusal cannot undo the newer binding.
        if (combination != wanted_ || bound_)
            return;
        bound_ = refusal.empty();
        if (bound_)
            window_.SetLensShortcut(combination);
        else
            std::fprintf(stderr,
                "lupix: the shortcut %s is not available (%s); choose another with Shortcut... in the menu.\n",
                qPrintable(ShortcutText(combination)), refusal.c_str());
    });
}

void Hotkey::Change(QKeyCombination combination, std::function<void(std::string refusal)> done)
{
    if (!Offered()) {
        done("this desktop offers no global shortcuts");
        return;
    }
    shortcut_->Bind(combination, [this, combination, done = std::move(done)](const std::string& refusal) {
        // A refusal leaves the wanted combination and the bound state untouched. On success both
        // are set before onChanged and done run, so these already see the new values.
        if (refusal.empty()) {
            wanted_ = combination;
            bound_ = true;
            window_.SetLensShortcut(combination);
            if (onChanged)
                onChanged(combination);
        }
        done(refusal);
    });
}

} // namespace lupix::app
