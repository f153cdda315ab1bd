#include "SettingsFile.h"

#include "settings/IniReading.h"
#include "settings/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>
#include <string_view>
#include <utility>

namespace lupix::desktop {

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

} // namespace

bool SettingsFile::Exists() const { return QFileInfo::exists(ToQString(path_)); }

SettingsFile::Contents SettingsFile::Read() const
{
    Contents contents;
    QFile file(ToQString(path_));
    // One byte more than a settings file may have tells a larger one, and no more is ever asked
    // for, whatever the file holds.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(kLargestFile + 1) : QByteArray();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        contents.problems.emplace_back("(the file cannot be read)");
        return contents;
    }
    if (bytes.size() > kLargestFile) {
        contents.problems.push_back("(larger than " + std::to_string(kLargestFile / 1024) + " KiB: no settings file)");
        return contents;
    }
    settings::IniReading reading
        = settings::ReadIni(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (reading.linesThatAreNoSettings)
        contents.problems.emplace_back("(lines that are no settings)");
    contents.text = std::move(reading.text);
    return contents;
}

bool SettingsFile::Save(const settings::SettingsText& text)
{
    const QString path = ToQString(path_);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::string ini = settings::IniText(text);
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

} // namespace lupix::desktop
