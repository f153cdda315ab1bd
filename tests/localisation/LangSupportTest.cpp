/*
 * Checks how LoadLangString answers a number, first from the program's own strings and then from a
 * table installed as the language module. An installed table takes over the whole lookup, so a
 * number it lacks gives an empty string even where the program has one. The cases centre on
 * numbers outside the valid range and on the cut at 254 bytes, and the last check shows that the
 * program's strings answer again once the module is gone.
 */
#include "localisation/LangSupport.h"
#include "support/ScopedLanguageModule.h"

#include <gtest/gtest.h>

#include <climits>

using namespace lupix::localisation;

namespace {

const std::string kEAcute = "\xC3\xA9"; // two bytes
const std::string kEuro = "\xE2\x82\xAC"; // three bytes
const std::string kGrinning = "\xF0\x9F\x98\x80"; // four bytes

} // namespace

TEST(LoadLangString, ProgramStrings)
{
    // A module still installed from elsewhere would answer in place of the program's strings, so
    // the test stops here rather than compare against the wrong table.
    ASSERT_EQ(LanguageModule, nullptr);
    struct Case {
        const char* name;
        int id;
        std::string expected;
    };
    // 65536 + kStringNoHelpFile has the same low 16 bits as the help message's number; cutting the
    // number down to 16 bits before the range check would wrongly find that message.
    const Case cases[] = {
        { "the help message", kStringNoHelpFile,
            "Sorry, no help file available.\r\n\r\nClick with the left mouse button into the Lupix window,\r\n"
            "drag mouse keeping mousebutton pressed." },
        { "the about description", kStringAboutDescription,
            "Your magnifier for your screen. Optimized for Presentations." },
        { "a number without a string", 99, "" },
        { "65002 is no string of the program", 65002, "" },
        { "a negative number", -1, "" },
        { "the smallest int", INT_MIN, "" },
        { "past 16 bits", 65536 + kStringNoHelpFile, "" },
        { "the largest int", INT_MAX, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadLangString(c.id), c.expected);
    }
}

// A language module replaces the program's strings while installed; long strings are cut to
// 254 bytes without splitting a character.
TEST(LoadLangString, LanguageModuleStringsAreCutAtACharacter)
{
    // The fillers place each character just over or just on the limit: 253 + 2 = 255 bytes drops
    // both bytes of the last character and leaves 253, while 252 + 2 = 254 fits whole. The row of
    // 0x80 bytes has no character start to step back to, so it must be cut at 254 and not emptied.
    const StringTable module = {
        { 0, "zero" },
        { 1, std::string(300, 'a') },
        { 2, std::string(254, 'b') },
        { 3, std::string(253, 'c') + kEAcute },
        { 4, std::string(252, 'd') + kEAcute },
        { 5, std::string(252, 'e') + kEuro },
        { 6, std::string(251, 'f') + kGrinning },
        { 7, std::string(250, 'g') + kGrinning + "tail" },
        { 8, std::string(300, '\x80') },
        { 65535, "top" },
    };
    struct Case {
        const char* name;
        int id;
        std::string expected;
    };
    const Case cases[] = {
        { "string zero", 0, "zero" },
        { "300 characters give 254", 1, std::string(254, 'a') },
        { "254 bytes stay whole", 2, std::string(254, 'b') },
        { "a two-byte character across the cut goes", 3, std::string(253, 'c') },
        { "a two-byte character ending at the cut stays", 4, std::string(252, 'd') + kEAcute },
        { "a three-byte character across the cut goes", 5, std::string(252, 'e') },
        { "a four-byte character across the cut goes", 6, std::string(251, 'f') },
        { "a four-byte character ending at the cut stays", 7, std::string(250, 'g') + kGrinning },
        { "bytes that are no UTF-8 are cut at 254", 8, std::string(254, '\x80') },
        { "the highest number", 65535, "top" },
        { "the program's strings are not looked at", kStringNoHelpFile, "" },
    };
    {
        // The table is handed over by address and has to outlive this object. The enclosing block
        // ends the installation before the final check.
        ScopedLanguageModule installed(&module);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(LoadLangString(c.id), c.expected);
        }
    }
    EXPECT_EQ(LoadLangString(kStringAboutDescription), "Your magnifier for your screen. Optimized for Presentations.");
}
