// The Help command and the opener of documents and links it shares with the about window.
#include "app/Commands.h"
#include "modules/ExeDir.h"
#include "support/UrlRecorder.h"
#include "widgets/Links.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

using namespace lupix::app;
using lupix::widgets::OpenDocument;
using lupix::widgets::OpenLinkLabel;
using testing_support::UrlRecorder;

// The recorder's list is compared as a whole at the end, which also proves that the missing file
// and the directory never reached the desktop.
TEST(Links, LocalDocumentsMustExistAndAddressesGoToTheDesktop)
{
    UrlRecorder recorder({ QStringLiteral("file"), QStringLiteral("mailto") });
    EXPECT_FALSE(OpenDocument(nullptr, "/nonexistent/Help/index.htm"));
    EXPECT_FALSE(OpenDocument(nullptr, "/")) << "a directory is no document";
    EXPECT_TRUE(OpenDocument(nullptr, LUPIX_THIS_FILE));
    // The label has a space after the colon; the address expected below has none.
    QLabel mail(QStringLiteral("mailto: lupix@example.com"));
    EXPECT_TRUE(OpenLinkLabel(mail));
    EXPECT_EQ(mail.palette().color(QPalette::WindowText), QColor(128, 0, 128)) << "followed links turn purple";
    EXPECT_EQ(recorder.opened,
        (std::vector<QString> { QUrl::fromLocalFile(QStringLiteral(LUPIX_THIS_FILE)).toString(),
            QStringLiteral("mailto:lupix@example.com") }));
}

// Both halves use the same page path, first with the file removed and then with it written, so the
// order of the steps matters.
TEST(Help, OpensThePageBesideTheProgramOrExplainsInABox)
{
    UrlRecorder recorder({ QStringLiteral("file") });
    const QString page = QString::fromStdString(lupix::modules::HelpPagePath(lupix::modules::GetExeDir()));

    // No page: exactly the explanation, titled "Lupix", with only an OK button and no icon.
    QFile::remove(page);
    bool boxShown = false;
    // The box is modal and holds up Button2Click until it is closed. The timer is therefore queued
    // before the click: it fires inside the box's event loop, checks the box and accepts it.
    QTimer::singleShot(0, [&boxShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the lambda, not the test; boxShown then stays false and the
        // check after the click fails as well.
        ASSERT_NE(box, nullptr);
        boxShown = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Lupix"));
        EXPECT_EQ(box->text(),
            QStringLiteral("Sorry, no help file available.\n\n"
                           "Click with the left mouse button into the Lupix window,\n"
                           "drag mouse keeping mousebutton pressed."));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->accept();
    });
    Button2Click(nullptr);
    // Without this check the test would pass even if no box came up, as the expectations in the
    // lambda would never run.
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(recorder.opened.empty());

    // The page present: handed to the desktop, no box.
    QDir().mkpath(QFileInfo(page).path());
    {
        // The inner block closes the file, so the page is completely written before the click.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    Button2Click(nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // One entry in all: the first click, without a page, added nothing.
    EXPECT_EQ(recorder.opened, (std::vector<QString> { QUrl::fromLocalFile(page).toString() }));
    // Leaves no page behind beside the program.
    QFile::remove(page);
}
