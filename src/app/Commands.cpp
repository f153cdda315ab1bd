/*
 * Runs the two commands: one fills an information record and hands it to the about window, the
 * other tries the help page first and falls back to a text from the string table.
 */
#include "Commands.h"

#include "about/Addresses.h"
#include "localisation/LangSupport.h"
#include "modules/ExeDir.h"
#include "widgets/AboutWindow.h"
#include "widgets/Links.h"

#include <QApplication>
#include <QMessageBox>

namespace lupix::app {

void Button1Click(const lens::TKORAzoomform& form)
{
    // The record holds only a pointer to this pixmap, so it has to stay alive until ShowAbout
    // returns.
    const QPixmap icon = QApplication::windowIcon().pixmap(32, 32);
    widgets::TAboutInfo info;
    info.ProductName = "Lupix";
    info.Description = "Your magnifier for your screen. Optimized for Presentations.";
    info.RightsNotice = form.Label1.Caption;
    info.AppIcon = &icon;
    info.WebAddress = about::kProductPage;
    widgets::ShowAbout(info);
}

void Button2Click(QWidget* owner)
{
    if (widgets::OpenDocument(owner, modules::HelpPagePath(modules::GetExeDir())))
        return;
    // The string table breaks its lines with "\r\n"; the box's text keeps to "\n", the line
    // break of Qt's texts.
    const QString text = QString::fromStdString(localisation::LoadLangString(localisation::kStringNoHelpFile))
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Lupix"), text, QMessageBox::Ok, owner);
    // Blocks until the box is closed, so the box can live on the stack.
    box.exec();
}

} // namespace lupix::app
