/*
 * Carries out two button commands: one fills a TAboutInfo and shows the about window, the other
 * opens the help page or, failing that, a message.
 */
#include "Commands.h"

#include "AboutWindow.h"
#include "Addresses.h"
#include "Links.h"
#include "koralib/ExeDir.h"

#include <QApplication>
#include <QMessageBox>

namespace lupix::app {

void Button1Click(const TKORAzoomform& form)
{
    const QPixmap icon = QApplication::windowIcon().pixmap(32, 32);
    TAboutInfo info;
    info.ProductName = "Lupix";
    info.Description = "Your magnifier for your screen. Optimized for Presentations.";
    info.RightsNotice = form.Label1.caption;
    info.AppIcon = &icon;
    info.WebAddress = kProductPage;
    // Passing the address of the local icon works because ShowAbout returns only after the
    // dismissal.
    ShowAbout(info);
}

void Button2Click(QWidget* owner)
{
    if (OpenDocument(owner, HelpPagePath(GetExeDir())))
        return;
    QMessageBox box(
        QMessageBox::NoIcon, QStringLiteral("Lupix"), QString::fromUtf8(kNoHelpText), QMessageBox::Ok, owner);
    box.exec();
}

} // namespace lupix::app
