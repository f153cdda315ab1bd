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

} // namespace

// The help page and the manual page name the option keys by hand; a key added to or changed in
// the table must show there too.
TEST(LensOptionKeys, HelpAndManualPageListEveryKey)
{
    // The pages list the keys in the order of the controls.
    std::vector<const FlagOption*> keyed;
    for (const FlagOption& option : kFlagOptions)
        if (option.key != 0)
            keyed.push_back(&option);
    std::sort(
        keyed.begin(), keyed.end(), [](const FlagOption* a, const FlagOption* b) { return *a->control < *b->control; });
    std::string helpKeys;
    std::string helpOptions;
    std::string manualKeys;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const char* separator = i == 0 ? "" : ", ";
        helpKeys += std::string(separator) + "<kbd>" + keyed[i]->key + "</kbd>";
        helpOptions += separator + Shown(keyed[i]->caption);
        manualKeys += std::string(i == 0 ? "" : i + 1 == keyed.size() ? " and " : ", ") + keyed[i]->key;
    }
    struct Page {
        const char* path;
        std::string row;
    };
    const Page pages[] = {
        { LUPIX_SOURCE_DIR "/resources/Help/index.htm",
            "<tr><td>" + helpKeys + "</td><td>" + helpOptions + " on or off</td></tr>" },
        { LUPIX_SOURCE_DIR "/resources/lupix.1.in", "+ and \\- step the zoom, " + manualKeys + " switch" },
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path);
        const std::string text = FileText(page.path);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find(page.row), std::string::npos) << "expected: " << page.row;
    }
}
