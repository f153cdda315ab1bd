/*
 * Reads a screenshot by path, then unlinks it if its lstat record shows a file of this user's,
 * written for the request; the discard path makes the same check without reading.
 */
#include "PictureFile.h"

#include <QImageReader>

#include <sys/stat.h>
#include <unistd.h>

namespace lupix::wayland {

namespace {

bool MadeForTheRequest(const struct stat& status, std::chrono::system_clock::time_point requested)
{
    // lstat describes a link itself and not its target, so a link is no regular file here and
    // stays.
    if (!S_ISREG(status.st_mode) || status.st_uid != getuid())
        return false;
    // File times may be kept in whole seconds.
    const auto written = std::chrono::system_clock::from_time_t(status.st_mtime) + std::chrono::seconds(1);
    // Requested at 10.7 s and written at 10.9 s, a file may be stamped 10; the added second makes
    // that 11, which passes.
    return written >= requested;
}

} // namespace

QImage TakePictureFile(const QString& path, std::chrono::system_clock::time_point requested, std::string& failure)
{
    const QByteArray name = path.toLocal8Bit();
    struct stat status { };
    if (path.isEmpty() || lstat(name.constData(), &status) != 0) {
        failure = "the screenshot service named no file that exists (\"" + path.toStdString() + "\")";
        return {};
    }
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull())
        failure = "the screenshot file \"" + path.toStdString()
            + "\" could not be read: " + reader.errorString().toStdString();
    // Runs after a failed read too, so an unreadable file made for the request is also removed.
    if (MadeForTheRequest(status, requested))
        unlink(name.constData());
    return picture;
}

void DiscardPictureFile(const QString& path, std::chrono::system_clock::time_point requested)
{
    const QByteArray name = path.toLocal8Bit();
    struct stat status { };
    if (!path.isEmpty() && lstat(name.constData(), &status) == 0 && MadeForTheRequest(status, requested))
        unlink(name.constData());
}

} // namespace lupix::wayland
