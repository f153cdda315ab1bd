/*
 * Drives the about window from inside ShowAbout: a zero timer, set beforehand, fires in its event
 * loop, finds the visible window and runs the test's keys, clicks and checks on it. A closed
 * window is hidden at once but lives on for a while, so the tests wait for its release before they
 * end or show the next one.
 */
#include "widgets/AboutWindow.h"
#include "about/Addresses.h"
#include "localisation/LangSupport.h"
#include "support/ScopedLanguageModule.h"
#include "support/UrlRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace lupix::widgets;
using testing_support::UrlRecorder;

namespace {

// Visibility matters here: a window that was closed but not yet released can still be among the
// top-level widgets.
TTMyAbout* ShownAboutWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<TTMyAbout*>(widget); window != nullptr && window->isVisible())
            return window;
    return nullptr;
}

TAboutInfo Info()
{
    TAboutInfo info;
    info.ProductName = "Lupix";
    info.Description = "Your magnifier for your screen. Optimized for Presentations.";
    info.RightsNotice = "Lupix (c) 2026";
    info.WebAddress = "https://lupix.example.org/";
    return info;
}

// Runs `act` on the about window once it is shown, then ShowAbout to its end.
bool ShowAboutAnd(const TAboutInfo& info, std::function<void(TTMyAbout&)> act)
{
    // Run directly, act would find no window, since ShowAbout has yet to create it. The acts
    // passed in this way end by closing the window.
    QTimer::singleShot(0, [act] {
        TTMyAbout* window = ShownAboutWindow();
        // A failed ASSERT leaves just this lambda, so act never gets a null window.
        ASSERT_NE(window, nullptr);
        act(*window);
    });
    return ShowAbout(info);
}

void WaitUntilReleased()
{
    // qWaitFor keeps handling events, which lets a deferred release happen while it waits.
    EXPECT_TRUE(QTest::qWaitFor([] { return LiveAboutWindows() == 0; }, 5000)) << "the window is never released";
}

} // namespace

TEST(AboutWindow, EveryWayOfClosingReturnsTrueAndReleasesTheWindow)
{
    struct Case {
        const char* name;
        std::function<void(TTMyAbout&)> close;
    };
    const Case cases[] = {
        { "Esc", [](TTMyAbout& window) { QTest::keyClick(&window, Qt::Key_Escape); } },
        { "press beside the title",
            [](TTMyAbout& window) { QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 150)); } },
        { "close button",
            [](TTMyAbout& window) {
                // Without a position the click lands in the middle of the label.
                QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("Image3")), Qt::LeftButton);
            } },
        { "system close", [](TTMyAbout& window) { window.close(); } },
        { "Esc while the credits roll",
            [](TTMyAbout& window) {
                // F3 starts the credits, so this case proves that Esc still closes the window
                // while they roll.
                QTest::keyClick(&window, Qt::Key_F3);
                QTest::keyClick(&window, Qt::Key_Escape);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        // Shows that the callback really ran; a true result alone would not prove that the case's
        // way of closing was tried.
        bool shown = false;
        EXPECT_TRUE(ShowAboutAnd(Info(), [&](TTMyAbout& window) {
            shown = true;
            c.close(window);
            clock.start();
        }));
        EXPECT_TRUE(shown);
        EXPECT_EQ(ShownAboutWindow(), nullptr) << "hidden at once";
        // Exactly one holds because each round waits for its window's release before the next
        // begins.
        EXPECT_EQ(LiveAboutWindows(), 1) << "kept, hidden, until its release";
        WaitUntilReleased();
    }
}

TEST(AboutWindow, LayoutTitleLinkAndCredits)
{
    UrlRecorder recorder({ QStringLiteral("https") });
    ShowAboutAnd(Info(), [&recorder](TTMyAbout& window) {
        auto* build = window.findChild<QLabel*>(QStringLiteral("Label2"));
        EXPECT_EQ(build->x(), window.TitleRect().left()) << "the build line starts under the title";
        EXPECT_TRUE(build->text().startsWith(QStringLiteral("Build: ")));
        EXPECT_EQ(window.windowTitle(), QStringLiteral(" Lupix "));
        auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        EXPECT_TRUE(memo->isVisible()) << "the warning shows first";
        EXPECT_FALSE(window.Rolling());

        // A press on the title opens the product page and leaves the window open.
        QTest::mouseClick(&window, Qt::LeftButton, {}, window.TitleRect().center());
        // Comparing the whole list also proves that the press opened the address just once.
        EXPECT_EQ(recorder.opened, (std::vector<QString> { QStringLiteral("https://lupix.example.org/") }));
        EXPECT_TRUE(window.isVisible());
        // The silver rim beside the black box is not the link.
        QTest::keyClick(&window, Qt::Key_F3);
        EXPECT_TRUE(window.Rolling());
        EXPECT_FALSE(memo->isVisible());
        QTest::keyClick(&window, Qt::Key_F3);
        EXPECT_TRUE(window.Rolling()) << "F3 again changes nothing";
        // Two pixels left of the title at its middle height: outside the link, so the press
        // dismisses the window, even with the credits rolling.
        QTest::mouseClick(
            &window, Qt::LeftButton, {}, QPoint(window.TitleRect().left() - 2, window.TitleRect().center().y()));
        EXPECT_FALSE(window.isVisible());
    });
    // Still the one address from the title: the press on the rim opened nothing.
    EXPECT_EQ(recorder.opened.size(), 1u);
    WaitUntilReleased();
}

// The same press on the title that opens the link in the test above must close the window when
// there is no address.
TEST(AboutWindow, WithoutAddressEveryPressDismisses)
{
    TAboutInfo info = Info();
    info.WebAddress.clear();
    ShowAboutAnd(
        info, [](TTMyAbout& window) { QTest::mouseClick(&window, Qt::LeftButton, {}, window.TitleRect().center()); });
    EXPECT_EQ(ShownAboutWindow(), nullptr);
    WaitUntilReleased();
}

TEST(AboutWindow, TranslationChangesOnlyTheTaggedCloseButton)
{
    // The table holds a single string, so any other text that changed would not have come from it.
    const lupix::localisation::StringTable german { { 65002, "Fenster schließen" } };
    struct Case {
        const char* name;
        const lupix::localisation::StringTable* module;
        const char* closeHint;
    };
    const Case cases[] = {
        { "the program's own strings have none for it", nullptr, "" },
        { "a language module that has it", &german, "Fenster schließen" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before the window is built and kept until the end of the round, past the
        // window's release.
        const ScopedLanguageModule installed(c.module);
        TAboutInfo info = Info();
        // Set in both cases, so the language module alone makes the difference between them.
        info.TranslateWindow = true;
        ShowAboutAnd(info, [&c](TTMyAbout& window) {
            // The hint is the one text expected to differ between the cases; the checks below hold
            // the same values for both.
            EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Image3"))->toolTip(), QString::fromUtf8(c.closeHint));
            EXPECT_EQ(window.windowTitle(), QStringLiteral(" Lupix "));
            EXPECT_TRUE(
                window.findChild<QLabel*>(QStringLiteral("Label2"))->text().startsWith(QStringLiteral("Build: ")));
            EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                QString::fromUtf8(lupix::about::kMakerWebAddress));
            EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label6"))->text(), QStringLiteral("Show Authors"));
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        WaitUntilReleased();
    }
}

TEST(AboutWindow, SplashDismissesItselfAfterThreeSeconds)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ShowSplash(Info()));
    // The limit is 100 ms under three seconds, for a timer that fires slightly early. There is no
    // upper limit, so a slow machine does not fail the test.
    EXPECT_GE(clock.elapsed(), 2900);
    WaitUntilReleased();
}
