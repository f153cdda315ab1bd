#pragma once

#include <string>

namespace e2e {

// A fresh private (0700) directory under $TMPDIR or /tmp, removed with everything in it
// when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&&) = delete;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A directory for pictures and logs that explain a failure; it stays after the test run so
// they can be looked at. Made on first use, one per test process.
const std::string& ArtefactDirectory();

} // namespace e2e
