/*
 * Drives the about window, the splash, the link helpers and the Help command in one process on
 * Qt's offscreen platform. Calls that show the about window or the message box do not return until
 * it is dismissed, so the test queues its action on a zero timer first and the event loop inside
 * the call runs it. A URL handler registered per scheme catches what would go to the desktop and
 * must be unregistered before its recorder goes out of scope. A dismissed about window stays alive
 * while it fades, so those tests wait for the live count to reach zero before they end.
 */
#include "app/AboutWindow.h"
#include "app/Commands.h"
#include "app/Links.h"
#include "koralib/ExeDir.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace lupix::app;

namespace {

// Records the addresses the desktop is asked to open instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QString> opened;
public slots:
    // QDesktopServices finds this slot by the name "Open" through the meta-object system, so the
    // name here must match the string given to setUrlHandler.
    void Open(const QUrl& url) { opened.push_back(url.toString()); }
};

// The visibility check matters: a dismissed window is still alive while it fades out and must not
// be taken for a shown one. Returns null when none is visible.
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
    // Queued before ShowAbout because that call blocks; the timer fires from its event loop. The
    // ASSERT leaves only this lambda, so a caller that must know whether `act` ran sets a flag of
    // its own.
    QTimer::singleShot(0, [act] {
        TTMyAbout* window = ShownAboutWindow();
        ASSERT_NE(window, nullptr);
        act(*window);
    });
    return ShowAbout(info);
}

void WaitUntilReleased()
{
    // qWaitFor keeps processing events while it polls, which lets the fade and the release go on;
    // a plain sleep would stall them.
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
        { "press beside the title", [](TTMyAbout& window) { QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 150)); } },
        { "close button",
            [](TTMyAbout& window) {
                // The click goes to the label itself, found by its object name, and not to the
                // window at a position.
                QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("Image3")), Qt::LeftButton);
            } },
        { "system close", [](TTMyAbout& window) { window.close(); } },
        { "Esc while the credits roll",
            [](TTMyAbout& window) {
                // F3 first puts the window into its rolling state, so Esc is also tried there and
                // not just on the warning.
                QTest::keyClick(&window, Qt::Key_F3);
                QTest::keyClick(&window, Qt::Key_Escape);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        bool shown = false;
        EXPECT_TRUE(ShowAboutAnd(Info(), [&](TTMyAbout& window) {
            shown = true;
            c.close(window);
            clock.start();
        }));
        EXPECT_TRUE(shown);
        // This check and the next must come before the wait, which lets the fade finish and the
        // count fall from 1 to 0.
        EXPECT_EQ(ShownAboutWindow(), nullptr) << "hidden at once";
        EXPECT_EQ(LiveAboutWindows(), 1) << "kept while it fades out";
        // Without this wait the next case could count two live windows where it expects one.
        WaitUntilReleased();
    }
}

TEST(AboutWindow, LayoutTitleLinkAndCredits)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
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
        // The handler is called directly during the click, so the address is already recorded
        // here.
        EXPECT_EQ(recorder.opened, (std::vector<QString> { QStringLiteral("https://lupix.example.org/") }));
        EXPECT_TRUE(window.isVisible());
        // The silver rim beside the black box is not the link.
        QTest::keyClick(&window, Qt::Key_F3);
        EXPECT_TRUE(window.Rolling());
        EXPECT_FALSE(memo->isVisible());
        QTest::keyClick(&window, Qt::Key_F3);
        EXPECT_TRUE(window.Rolling()) << "F3 again changes nothing";
        // Two pixels left of the title's left edge, at its middle height: just outside the link,
        // so this press dismisses the window and lets ShowAbout return.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(window.TitleRect().left() - 2, window.TitleRect().center().y()));
        EXPECT_FALSE(window.isVisible());
    });
    // Still one address, the one from the title: the press beside it opened nothing.
    EXPECT_EQ(recorder.opened.size(), 1u);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    WaitUntilReleased();
}

TEST(AboutWindow, WithoutAddressEveryPressDismisses)
{
    TAboutInfo info = Info();
    // With no address the title is no link, so the same press at its centre that opened the page
    // above now closes the window.
    info.WebAddress.clear();
    ShowAboutAnd(info, [](TTMyAbout& window) { QTest::mouseClick(&window, Qt::LeftButton, {}, window.TitleRect().center()); });
    EXPECT_EQ(ShownAboutWindow(), nullptr);
    WaitUntilReleased();
}

TEST(AboutWindow, SplashDismissesItselfAfterThreeSeconds)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ShowSplash(Info()));
    // The bound leaves 100 ms of slack for a timer that fires slightly early. There is no upper
    // bound, so a slow machine does not fail the test.
    EXPECT_GE(clock.elapsed(), 2900);
    WaitUntilReleased();
}

TEST(Links, LocalDocumentsMustExistAndAddressesGoToTheDesktop)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "Open");
    EXPECT_FALSE(OpenDocument(nullptr, "/nonexistent/Help/index.htm"));
    EXPECT_FALSE(OpenDocument(nullptr, "/")) << "a directory is no document";
    EXPECT_TRUE(OpenDocument(nullptr, LUPIX_THIS_FILE));
    QLabel mail(QStringLiteral("mailto: lupix@example.com"));
    EXPECT_TRUE(OpenLinkLabel(mail));
    EXPECT_EQ(mail.palette().color(QPalette::WindowText), QColor(128, 0, 128)) << "followed links turn purple";
    // Exactly two entries in call order, which also shows that the two refused paths never reached
    // the desktop.
    EXPECT_EQ(recorder.opened,
        (std::vector<QString> { QUrl::fromLocalFile(QStringLiteral(LUPIX_THIS_FILE)).toString(),
            QStringLiteral("mailto:lupix@example.com") }));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

TEST(Help, OpensThePageBesideTheProgramOrExplainsInABox)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    const QString page = QString::fromStdString(lupix::HelpPagePath(lupix::GetExeDir()));

    // No page: exactly the explanation, titled "Lupix", with only an OK button and no icon.
    QFile::remove(page);
    bool boxShown = false;
    // Runs inside the box's modal loop. Accepting the box ends that loop; otherwise Button2Click
    // below would not return.
    QTimer::singleShot(0, [&boxShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxShown = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Lupix"));
        EXPECT_EQ(box->text(), QString::fromUtf8(kNoHelpText));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->accept();
    });
    Button2Click(nullptr);
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(recorder.opened.empty());

    // The page present: handed to the desktop, no box.
    QDir().mkpath(QFileInfo(page).path());
    {
        // The inner scope closes the file, so its content is written out before Help is asked for
        // it.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    Button2Click(nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(recorder.opened, (std::vector<QString> { QUrl::fromLocalFile(page).toString() }));
    // The page lies beside the test program, so it would outlast this run if it were left there.
    QFile::remove(page);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which picks its platform plugin then; no
    // display is needed this way.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "AboutWindowTest.moc"
