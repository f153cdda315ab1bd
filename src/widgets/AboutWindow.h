#pragma once

#include "AboutInfo.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;

namespace lupix::widgets {
class ClickableLabel;
}

namespace lupix::widgets {

// A control of the about window's design, with the name and tag by which translation knows it.
struct AboutControl;

// The about window: borderless, always on top, rounded through its navy key colour. A title
// plate that is also a link, the build line, description, rights, links, a warning and, on
// F3, the rolling credits. Dismissed by Esc, a press on the background, the close button or
// the splash time-out; it then hides at once and releases itself about a second later.
class TTMyAbout : public QWidget {
public:
    TTMyAbout();
    ~TTMyAbout() override;

    void ApplyAboutInfo(const TAboutInfo& info);
    // Gives the window and its controls the texts of the string table, by their tags; a
    // control without a positive tag keeps its texts.
    void Translate();
    // Shows the window and returns once it is dismissed; true when it closed with OK, which
    // every way of closing gives.
    bool ShowModal();
    void MakeSplash();

    // Handlers.
    void FormHide();
    void Label6Click();
    void Timer1Timer();

    // What tests and the program look at.
    QRect TitleRect() const { return titleRect_; }
    bool Rolling() const { return creditsTimer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Every control, in the design's order.
    std::vector<AboutControl> Controls();

    void FormCreate();
    void BuildControls();
    void PaintCredits();
    void DrawTitle(const QColor& colour);

    QImage picture_; // Image1: the background, title plate, icon and credits
    QImage credits_; // CreditsBitmap
    QRect titleRect_;
    QString titleText_;
    std::string titleLink_;
    bool creditsClipped_ = false;
    bool dismissed_ = false;
    std::function<void()> endModal_;

    widgets::ClickableLabel* description_;
    widgets::ClickableLabel* buildLine_;
    widgets::ClickableLabel* webLink_;
    widgets::ClickableLabel* mailLink_;
    widgets::ClickableLabel* secondWebLink_;
    widgets::ClickableLabel* showAuthors_;
    widgets::ClickableLabel* copyright_;
    widgets::ClickableLabel* logo_;
    widgets::ClickableLabel* closeButton_;
    widgets::ClickableLabel* seal_;
    QListWidget* creditsRoles_;
    QPlainTextEdit* warning_;
    QTimer creditsTimer_;
    QTimer splashTimer_;
    // Releases a dismissed window about a second after it was hidden.
    QTimer releaseTimer_;
};

// Creates a new about window, translates it when asked, fills it and shows it until it is
// dismissed. The window releases itself afterwards. Returns true.
bool ShowAbout(const TAboutInfo& info);
// The same window as a splash: no close button, gone after three seconds at the latest.
bool ShowSplash(const TAboutInfo& info);
// About windows still counting down to their release; destroyed when the program ends.
int LiveAboutWindows();
void DestroyAboutWindows();

} // namespace lupix::widgets
