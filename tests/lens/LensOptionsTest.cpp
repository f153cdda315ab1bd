// The lens options' table against the places that describe it to a user.
#include "lens/LensOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace lupix::lens;

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A caption as the user reads it, without the accelerator's marker.
std::string Shown(const char* caption)
{
    std::string text = caption;
    if (const auto marker = text.find('&'); marker != std::string::npos)
        text.erase(marker, 1);
    return text;
}

// The words joined as a document lists them: "a, b, c", or "a, b and c" with " and " as the last
// separator.
std::string Listed(const std::vector<std::string>& words, const std::string& lastSeparator = ", ")
{
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? lastSeparator : ", ") + words[i];
    return list;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

// The README, the help page and the manual page name the option keys by hand, each key with the
// option it switches; a key added to or changed in the table must show in all three, and each
// lists the keys once, so that no second list can fall behind.
TEST(LensOptionKeys, DocumentsListEveryKeyWithItsOption)
{
    // The documents list the keys in the order of the controls.
    std::vector<const FlagOption*> keyed;
    for (const FlagOption& option : kFlagOptions)
        if (option.key != 0)
            keyed.push_back(&option);
    std::sort(
        keyed.begin(), keyed.end(), [](const FlagOption* a, const FlagOption* b) { return *a->control < *b->control; });
    std::vector<std::string> keys;
    std::vector<std::string> options;
    for (const FlagOption* option : keyed) {
        keys.emplace_back(1, option->key);
        options.push_back(Shown(option->caption));
    }
    const auto marked = [&keys](const std::string& before, const std::string& after) {
        std::vector<std::string> marks;
        for (const std::string& key : keys)
            marks.push_back(before + key + after);
        return marks;
    };
    struct Document {
        const char* path;
        std::string row;
    };
    const Document documents[] = {
        { LUPIX_SOURCE_DIR "/README.md", "| " + Listed(marked("`", "`")) + " | " + Listed(options) + " on or off |" },
        { LUPIX_SOURCE_DIR "/resources/Help/index.htm",
            "<tr><td>" + Listed(marked("<kbd>", "</kbd>")) + "</td><td>" + Listed(options) + " on or off</td></tr>" },
        { LUPIX_SOURCE_DIR "/resources/lupix.1.in",
            "+ and \\- step the zoom, " + Listed(keys, " and ") + " switch " + Listed(options, " and ")
                + " on or off,\n" },
    };
    for (const Document& document : documents) {
        SCOPED_TRACE(document.path);
        const std::string text = FileText(document.path);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(Occurrences(text, document.row), 1u) << "expected once: " << document.row;
    }
    // The README's controls table is its only mention of the keys.
    const std::string readme = FileText(LUPIX_SOURCE_DIR "/README.md");
    for (const std::string& key : marked("`", "`")) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Occurrences(readme, key), 1u);
    }
}
