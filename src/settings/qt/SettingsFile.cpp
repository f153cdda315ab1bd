#include "SettingsFile.h"

#include "settings/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace lupix::settings {

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Qt reads a value as text, as a list where an unquoted comma parts it, or, written as
// "@Point(...)", "@Variant(...)" and the like, as a value of another type. A list is its items
// joined again; another type is its name, "@QPoint", which no setting takes.
QString TextOf(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    default:
        return QStringLiteral("@") + QString::fromLatin1(value.metaType().name());
    }
}

} // namespace

bool SettingsFile::Exists() const { return QFileInfo::exists(ToQString(path_)); }

SettingsFile::Contents SettingsFile::Read() const
{
    Contents contents;
    const QSettings file(ToQString(path_), QSettings::IniFormat);
    switch (file.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        contents.problems.emplace_back("(the file cannot be read)");
        break;
    case QSettings::FormatError:
        contents.problems.emplace_back("(lines that are no settings)");
        break;
    }
    for (const QString& key : file.allKeys())
        contents.text.emplace_back(key.toStdString(), TextOf(file.value(key)).toStdString());
    return contents;
}

bool SettingsFile::Save(const SettingsText& text)
{
    const QString path = ToQString(path_);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::string ini = IniText(text);
    QSaveFile file(path);
    // Unbuffered, so that a write the system cut short shows in what write() gives: Qt 6.4's
    // commit() does not notice a buffered write that failed, and renames the cut file.
    const auto size = static_cast<qint64>(ini.size());
    qint64 written = -1;
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && (written = file.write(ini.data(), size)) == size && file.commit();
    if (!saved && !saveFailed_) {
        // A write cut short leaves no error in the file; the count says it.
        const std::string reason = file.error() == QFileDevice::NoError && written >= 0
            ? "only " + std::to_string(written) + " of " + std::to_string(size) + " bytes written"
            : file.errorString().toStdString();
        std::fprintf(stderr, "lupix: cannot save settings to %s: %s\n", path_.c_str(), reason.c_str());
    }
    saveFailed_ = !saved;
    return saved;
}

void SettingsFile::Remove()
{
    const QString path = ToQString(path_);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        std::fprintf(stderr, "lupix: cannot remove the settings file %s\n", path_.c_str());
    saveFailed_ = false;
}

std::string DefaultSettingsPath()
{
    return (
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Lupix/Lupix.conf"))
        .toStdString();
}

} // namespace lupix::settings
