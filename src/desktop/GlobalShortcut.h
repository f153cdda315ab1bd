#pragma once

#include <QKeyCombination>

#include <functional>
#include <string>

namespace lupix::desktop {

// A key combination that reaches the program wherever the keyboard is, as far as the desktop
// gives programs such shortcuts.
class GlobalShortcut {
public:
    // An empty text when the shortcut is bound; else why the desktop refused it, as the end of
    // a sentence ("another program has taken it").
    using Bound = std::function<void(std::string refusal)>;

    virtual ~GlobalShortcut() = default;

    // Whether this desktop gives programs global shortcuts at all.
    virtual bool Offered() const = 0;
    // Asks for `combination` in place of the shortcut held so far. `done` runs exactly once,
    // at once or later from the event loop. After a refusal the shortcut held before stays.
    virtual void Bind(QKeyCombination combination, Bound done) = 0;

    // Runs whenever the shortcut is pressed.
    std::function<void()> onActivated;
};

} // namespace lupix::desktop
