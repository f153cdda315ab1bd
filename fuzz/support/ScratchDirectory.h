#pragma once

#include "Require.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzing {

// A directory of this process's own under $TMPDIR (or /tmp), so that parallel fuzzing jobs
// never share a file. It is removed at exit once the files in it are.
inline const std::string& ScratchDirectory()
{
    static const std::string directory = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/lupix-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            Fail("cannot make a scratch directory");
        std::atexit([] { rmdir(ScratchDirectory().c_str()); });
        return pattern;
    }();
    return directory;
}

// Files of the scratch directory written for one run and removed when it ends.
class ScratchFiles {
public:
    ScratchFiles() = default;
    ~ScratchFiles()
    {
        for (const std::string& path : paths_)
            std::remove(path.c_str());
    }
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    // The path a file of that name has; it is removed at the end of the run whether or not
    // anything writes it.
    std::string PathOf(const std::string& name)
    {
        paths_.push_back(ScratchDirectory() + "/" + name);
        return paths_.back();
    }

    std::string Write(const std::string& name, const void* data, std::size_t size)
    {
        const std::string path = PathOf(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        Require(file != nullptr, "cannot write a scratch file");
        Require(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write a scratch file");
        std::fclose(file);
        return path;
    }

private:
    std::vector<std::string> paths_;
};

} // namespace fuzzing
