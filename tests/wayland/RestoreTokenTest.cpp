// The kept restore token: where it lives by the environment, kept across runs for this user
// alone, replaced whole, forgotten, and a damaged file read as no token rather than sent on.
#include "wayland/RestoreToken.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace {

using lupix::wayland::RestoreToken;

// Sets an environment variable (or unsets it) for the scope, and puts it back after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : name_(name)
    {
        // The old value is copied into a string before the change, because the pointer getenv
        // gives need not stay valid once setenv or unsetenv has run.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        // An empty optional means the variable was unset before, which is not the same as set to
        // "": the first is unset again, the second is set back to the empty string.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the string literals passed here do.
    const char* name_;
    std::optional<std::string> old_;
};

// Gives the permission bits alone, or 0 when stat fails. The tests below therefore read 0 as "no
// such file".
mode_t Mode(const std::string& path)
{
    struct stat status { };
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(RestoreToken, LivesInTheStateFolderTheEnvironmentNames)
{
    const struct {
        const char* name;
        const char* state;
        const char* expected;
    } cases[] = {
        { "XDG_STATE_HOME set", "/var/state", "/var/state/Lupix/screencast-restore-token" },
        { "XDG_STATE_HOME not absolute", "state", "/home/u/.local/state/Lupix/screencast-restore-token" },
        { "XDG_STATE_HOME empty", "", "/home/u/.local/state/Lupix/screencast-restore-token" },
        { "XDG_STATE_HOME unset", nullptr, "/home/u/.local/state/Lupix/screencast-restore-token" },
    };
    // HOME is fixed for the whole loop, so the three cases that fall back have a known path to
    // expect.
    const ScopedVariable home("HOME", "/home/u");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedVariable state("XDG_STATE_HOME", c.state);
        EXPECT_EQ(RestoreToken::DefaultPath(), c.expected);
    }
}

TEST(RestoreToken, IsKeptForThisUserAloneReplacedWholeAndForgotten)
{
    QTemporaryDir folder;
    // This folder does not exist yet: the first Write has to make both it and Lupix inside it, and
    // the modes checked below are those of folders it made.
    const std::string state = folder.path().toStdString() + "/state";
    const RestoreToken token(state + "/Lupix/screencast-restore-token");
    EXPECT_EQ(token.Read(), "") << "none kept yet";

    ASSERT_TRUE(token.Write("0592c041-fbab-468b-80f6-50419d3a5484"));
    EXPECT_EQ(token.Read(), "0592c041-fbab-468b-80f6-50419d3a5484");
    EXPECT_EQ(RestoreToken(token.Path()).Read(), token.Read()) << "another run reads the same";
    EXPECT_EQ(Mode(state), 0700u);
    EXPECT_EQ(Mode(state + "/Lupix"), 0700u);
    EXPECT_EQ(Mode(token.Path()), 0600u);

    ASSERT_TRUE(token.Write("next"));
    EXPECT_EQ(token.Read(), "next");
    EXPECT_EQ(Mode(token.Path() + ".partial"), 0u) << "the partial file was left";

    ASSERT_TRUE(token.Write(""));
    EXPECT_EQ(token.Read(), "");
    EXPECT_EQ(Mode(token.Path()), 0u) << "forgotten, the file goes";
    EXPECT_TRUE(token.Write("")) << "forgetting what is not kept";
}

TEST(RestoreToken, WhatIsNoTokenIsNeitherKeptNorRead)
{
    QTemporaryDir folder;
    const RestoreToken token(folder.path().toStdString() + "/screencast-restore-token");
    ASSERT_TRUE(token.Write("kept"));
    // One case each for a line break, a space and too great a length.
    for (const std::string& bad : { std::string("two\nlines"), std::string("a space"), std::string(5000, 'x') }) {
        SCOPED_TRACE(bad.substr(0, 12));
        EXPECT_FALSE(token.Write(bad));
        EXPECT_EQ(token.Read(), "kept") << "a refused token leaves the kept one";
    }
    for (const std::string& damaged : { std::string("\x01\x02\xff"), std::string("with space\n") }) {
        // The damage goes straight into the file, past the checks in Write. The unnamed stream
        // closes at the end of the statement, so the bytes are in the file before Read opens it.
        std::ofstream(token.Path(), std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(token.Read(), "");
    }
    // A plain file stands where the token's folder would have to be, so no folder can be made
    // there and Write has to report failure.
    std::ofstream(folder.path().toStdString() + "/file") << "x";
    EXPECT_FALSE(RestoreToken(folder.path().toStdString() + "/file/token").Write("x")) << "a folder that is a file";
}

} // namespace
