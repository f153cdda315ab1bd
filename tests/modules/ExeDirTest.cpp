#include "modules/ExeDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace lupix::modules;

TEST(GetExeDir, NamesTheDirectoryOfTheRunningProgram)
{
    const std::string directory = GetExeDir();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    // Compares the file system entries rather than the spelling, so a symbolic link in either path
    // does not matter.
    EXPECT_TRUE(std::filesystem::equivalent(directory, LUPIX_MODULES_TESTS_DIR)) << directory;
}

TEST(HelpPagePath, JoinsWithOneSlash)
{
    struct Case {
        const char* exeDir;
        const char* expected;
    };
    // An empty directory gives the same path as "/", because the slash is added whenever the text
    // does not end in one.
    const Case cases[] = {
        { "/", "/Help/index.htm" },
        { "/opt/lupix/", "/opt/lupix/Help/index.htm" },
        { "/opt/lupix", "/opt/lupix/Help/index.htm" },
        { "relative/", "relative/Help/index.htm" },
        { "", "/Help/index.htm" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeDir);
        EXPECT_EQ(HelpPagePath(c.exeDir), c.expected);
    }
}
