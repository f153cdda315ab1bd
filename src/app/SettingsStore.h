#pragma once

#include "desktop/SettingsFile.h"
#include "settings/SettingsKeeper.h"

#include <QObject>
#include <QTimer>

#include <string>

namespace lupix::lens {
class TKORAzoomform;
}

namespace lupix::app {

class MainWindow;

// Remember Settings: the lens options, the global shortcut's text and the main window's place,
// kept in a settings file while the menu item is marked. Without the file, Lupix reads and
// writes no settings at all.
class SettingsStore : public QObject {
public:
    SettingsStore(lens::TKORAzoomform& form, MainWindow& window, std::string path);
    // The window and the item no longer call on the store.
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Before the window is shown: a settings file restores what it holds and marks the item;
    // whatever in it is wrong keeps its default and is named in one line on standard error.
    // Then the store follows the item, the form's events and the window's moves.
    void Restore();

    // The global shortcut as Qt's portable text; empty: the default. At start, the one the
    // settings file held.
    const std::string& Shortcut() const { return shortcut_; }
    // False, keeping the shortcut, when the text is not one key combination (see
    // ShortcutTextValid); else saved when remembering. Empty text is the default.
    bool SetShortcut(std::string text);

    // Saves what changed since the last save, when remembering. The window runs it after every
    // event; the program at its end.
    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    settings::RememberedState Now() const;
    void Follow();

    lens::TKORAzoomform& form_;
    MainWindow& window_;
    desktop::SettingsFile file_;
    settings::SettingsKeeper keeper_ { file_ };
    std::string shortcut_;
    // A window dragged by its title moves many times a second: its place is saved once it rests.
    QTimer placeSettled_;
};

} // namespace lupix::app
