#pragma once

#include "settings/SettingsKeeper.h"

#include <QtGlobal>

#include <string>
#include <vector>

namespace lupix::desktop {

// The settings file: read as the INI text IniText writes (ReadIni's rules, Qt's for INI files,
// with no value ever decoded into another type), written whole through QSaveFile.
//
// QSaveFile writes a new file in the same directory, syncs it to the disk and renames it over
// the old one (with Qt 6.4 on Linux: an unnamed O_TMPFILE, fdatasync, linkat to a temporary
// name, rename), and the file is committed only when every byte was written. A crash or a full
// disk mid-write leaves the old file or the new one, never a mix. QSettings writes through
// QSaveFile too, but with Qt 6.4 a write that failed half-way (EFBIG) was renamed over the old
// file all the same, cut short: its writes, buffered, fail only when commit() flushes them, and
// commit() goes on.
class SettingsFile : public settings::SettingsStorage {
public:
    explicit SettingsFile(std::string path)
        : path_(std::move(path))
    {
    }

    const std::string& Path() const { return path_; }
    bool Exists() const;

    struct Contents {
        // Every key with its text in the file's order, as ReadIni gives them.
        settings::SettingsText text;
        // What kept the file from being read whole: "(the file cannot be read)", "(larger than
        // 64 KiB: no settings file)" or "(lines that are no settings)"; empty when nothing did.
        std::vector<std::string> problems;
    };
    // A settings file of Lupix's has some 400 bytes; one of more than this is no settings file
    // and is not read at all, so that no file can make the reading ask for much memory.
    static constexpr qint64 kLargestFile = 64 * 1024;
    Contents Read() const;

    // A failure is said once on standard error, with the system's reason, and again only
    // after a save that worked.
    bool Save(const settings::SettingsText& text) override;
    void Remove() override;

private:
    std::string path_;
    bool saveFailed_ = false;
};

// The file in the user's configuration directory: $XDG_CONFIG_HOME/Lupix/Lupix.conf, or
// ~/.config/Lupix/Lupix.conf.
std::string DefaultSettingsPath();

} // namespace lupix::desktop
