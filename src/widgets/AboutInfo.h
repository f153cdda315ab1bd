#pragma once

#include <QPixmap>

#include <string>

namespace lupix::widgets {

// What the about window shows. The window works on its own copy.
struct TAboutInfo {
    std::string ProductName;
    std::string Description;
    std::string RightsNotice;
    const QPixmap* AppIcon = nullptr; // not owned; none: no icon
    std::string BuildText; // replaces the build line when not empty
    bool ScrollCredits = false; // roll the credits from the start, without the warning
    bool ShowSecondLink = false;
    std::string WebAddress; // opened by a click on the title; empty: the title is no link
    bool TranslateWindow = false;
};

} // namespace lupix::widgets
