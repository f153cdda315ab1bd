#pragma once

#include "settings/SettingsKeeper.h"

#include <string>
#include <vector>

namespace lupix::settings {

// The settings file: read through Qt's settings in INI form, written whole through QSaveFile.
//
// QSaveFile writes a new file in the same directory, syncs it to the disk and renames it over
// the old one (with Qt 6.4 on Linux: an unnamed O_TMPFILE, fdatasync, linkat to a temporary
// name, rename), and the file is committed only when every byte was written. A crash or a full
// disk mid-write leaves the old file or the new one, never a mix. QSettings writes through
// QSaveFile too, but with Qt 6.4 a write that failed half-way (EFBIG) was renamed over the old
// file all the same, cut short: its writes, buffered, fail only when commit() flushes them, and
// commit() goes on.
class SettingsFile : public SettingsStorage {
public:
    explicit SettingsFile(std::string path)
        : path_(std::move(path))
    {
    }

    const std::string& Path() const { return path_; }
    bool Exists() const;

    struct Contents {
        // Every key with its text; a value Qt reads as a list is its items joined by ", ", and
        // one it reads as another type is that type's name after an "@".
        SettingsText text;
        // What kept Qt from reading all of it: "(the file cannot be read)" or
        // "(lines that are no settings)"; empty when nothing did.
        std::vector<std::string> problems;
    };
    Contents Read() const;

    // A failure is said once on standard error, with the system's reason, and again only
    // after a save that worked.
    bool Save(const SettingsText& text) override;
    void Remove() override;

private:
    std::string path_;
    bool saveFailed_ = false;
};

// The file in the user's configuration directory: $XDG_CONFIG_HOME/Lupix/Lupix.conf, or
// ~/.config/Lupix/Lupix.conf.
std::string DefaultSettingsPath();

} // namespace lupix::settings
