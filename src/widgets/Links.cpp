/*
 * Passes a path or address to the desktop through QDesktopServices; the label variant feeds its
 * own text to the same function and colours itself around the call.
 */
#include "Links.h"

#include "DesignLook.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace lupix::widgets {

bool OpenDocument(QWidget*, const std::string& target)
{
    const QString text = QString::fromStdString(target);
    if (text.startsWith(QLatin1Char('/'))) {
        const QFileInfo file(text);
        if (!file.isFile() || !file.isReadable())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    }
    // Drops the blank after the scheme, so "mailto: name" is parsed as "mailto:name";
    // fromUserInput also completes text that has no scheme.
    const QUrl url = QUrl::fromUserInput(text.trimmed().replace(QStringLiteral("mailto: "), QStringLiteral("mailto:")));
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool OpenLinkLabel(QLabel& label)
{
    SetTextColour(label, Qt::red);
    // The red shows before the desktop takes its time.
    label.repaint();
    QCoreApplication::processEvents();
    const bool opened = OpenDocument(nullptr, label.text().toStdString());
    SetTextColour(label, QColor(128, 0, 128));
    return opened;
}

} // namespace lupix::widgets
