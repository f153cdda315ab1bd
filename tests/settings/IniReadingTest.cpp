// The settings file's text as read back: lines, comments, sections and keys, the escapes and
// lists of a value, values that start with '@', and what marks lines that are no settings.
#include "settings/IniReading.h"
#include "settings/IniText.h"

#include <gtest/gtest.h>

#include <string>

using namespace lupix::settings;
using namespace std::string_literals;

namespace {

struct IniCase {
    const char* name;
    std::string file;
    SettingsText text;
    bool linesThatAreNoSettings = false;
};

void ExpectReads(const IniCase& c)
{
    SCOPED_TRACE(c.name);
    const IniReading reading = ReadIni(c.file);
    EXPECT_EQ(reading.text, c.text) << c.file;
    EXPECT_EQ(reading.linesThatAreNoSettings, c.linesThatAreNoSettings) << c.file;
}

} // namespace

TEST(ReadIni, ReadsLinesCommentsSectionsAndKeys)
{
    const IniCase cases[] = {
        { "plain keys in [General]", "[General]\nZoom=2\nSize=150\n", { { "Zoom", "2" }, { "Size", "150" } } },
        { "keys before any section are plain", "Zoom=2", { { "Zoom", "2" } } },
        { "a UTF-8 byte order mark is skipped", "\xEF\xBB\xBF[General]\nZoom=2\n", { { "Zoom", "2" } } },
        { "CR LF and CR end lines", "[General]\r\nZoom=2\r\nSize=3\rShape=circle\r\n",
            { { "Zoom", "2" }, { "Size", "3" }, { "Shape", "circle" } } },
        { "white space before lines and around keys", "\n\n  \t[General]\n   Zoom = 2  \n\n\tSize\t=3",
            { { "Zoom", "2" }, { "Size", "3" } } },
        { "comments at a line's start and after a value",
            "; written by hand\n[General]\n;Zoom=7\n  ; Size=9\nZoom=2 ; the zoom\nShortcut=\"Ctrl+;\"\n",
            { { "Zoom", "2" }, { "Shortcut", "Ctrl+;" } } },
        { "the first unquoted '=' parts key and value", "Shortcut=Ctrl+=\n\"a=b\"=c\na\\=b=d\n",
            { { "Shortcut", "Ctrl+=" }, { "\"a=b\"", "c" }, { "a/=b", "d" } } },
        { "sections", "[general]\nA=1\n[Other]\nB=2\n[%General]\nC=3\n[ GENERAL ]\nD=4\n[a\\b%20c]\nE=5\n",
            { { "A", "1" }, { "Other/B", "2" }, { "General/C", "3" }, { "D", "4" }, { "a/b c/E", "5" } } },
        { "text after a section's ']' counts for nothing", "[Other] more\nA=1", { { "Other/A", "1" } } },
        { "keys unescaped", "a\\b=1\n%41%U00e9=2\n%UD83D%UDE00=3\n50%=4\n%zz=5\n%U12=6\n",
            { { "a/b", "1" }, { "A\xC3\xA9", "2" }, { "\xF0\x9F\x98\x80", "3" }, { "50%", "4" }, { "%zz", "5" },
                { "%U12", "6" } } },
        { "keys keep their letter case", "zoom=1\nZoom=2", { { "zoom", "1" }, { "Zoom", "2" } } },
        { "a key given twice: the later value, at the first place", "Zoom=2\nSize=3\nZoom=4\n",
            { { "Zoom", "4" }, { "Size", "3" } } },
        { "a section given twice", "[Other]\nA=1\n[General]\nB=2\n[Other]\nA=3\nC=4\n",
            { { "Other/A", "3" }, { "B", "2" }, { "Other/C", "4" } } },
        { "an empty key", "=5\n", { { "", "5" } } },
        { "an empty file", "", {} },
        { "only comments", "; nothing\n;\n", {} },
    };
    for (const IniCase& c : cases)
        ExpectReads(c);
}

TEST(ReadIni, UnescapesQuotesEscapesAndLists)
{
    const IniCase cases[] = {
        { "quotes keep spaces", "V=\"  a  \"", { { "V", "  a  " } } },
        { "trailing spaces go, inner ones stay", "V=  big   circle  \t\n", { { "V", "big   circle" } } },
        { "spaces after a closing quote go; a quote keeps the item's trailing spaces", "V=\"a\" b  ",
            { { "V", "ab  " } } },
        { "an escaped space stays", "V=a\\x20  ", { { "V", "a " } } },
        { "C's escapes", "V=\"\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\"", { { "V", "\a\b\f\n\r\t\v\"?'\\" } } },
        { "hexadecimal codes of any length", "V=\\x41-\\x263a-\\x00e9", { { "V", "A-\xE2\x98\xBA-\xC3\xA9" } } },
        { "higher hexadecimal digits fall off the top", "V=\\x1F600", { { "V", "\xEF\x98\x80" } } },
        { "two escapes make one character", "V=\\xd83d\\xde00", { { "V", "\xF0\x9F\x98\x80" } } },
        { "a lone surrogate reads as '?'", "V=\\xd83d.", { { "V", "?." } } },
        { "octal codes", "V=\\101\\60\\0", { { "V", "A0\0"s } } },
        { "an unknown escape is dropped", "V=a\\qb\\xg", { { "V", "abg" } } },
        { "an escape cut off at the end keeps the spaces before it", "V=a  \\", { { "V", "a  " } } },
        { "a backslash before a line end goes on with the next line", "V=one\\\ntwo\nW=one \\\r\n  two\r\nX=1",
            { { "V", "onetwo" }, { "W", "one   two" }, { "X", "1" } } },
        { "a quoted line end belongs to the value", "V=\"a\nb\"\nW=1", { { "V", "a\nb" }, { "W", "1" } } },
        { "unquoted commas make a list, joined by \", \"", "V=a, b ,c\nW=a,,b\nX=a,\nY=\"x\" , y",
            { { "V", "a, b, c" }, { "W", "a, , b" }, { "X", "a, " }, { "Y", "x, y" } } },
        { "a quoted comma makes no list", "V=\"a,b\"", { { "V", "a,b" } } },
        { "UTF-8 stays, other bytes read as U+FFFD", "V=\xC3\xA9\xFF", { { "V", "\xC3\xA9\xEF\xBF\xBD" } } },
    };
    for (const IniCase& c : cases)
        ExpectReads(c);
}

TEST(ReadIni, NeverDecodesValuesThatStartWithAnAt)
{
    const IniCase cases[] = {
        { "a doubled '@' is one", "V=@@x\nW=@@\nX=\"@@a b\"", { { "V", "@x" }, { "W", "@" }, { "X", "@a b" } } },
        { "a single '@' stays", "V=@\nW=@x", { { "V", "@" }, { "W", "@x" } } },
        { "a huge QStringList stays text", "Zoom=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)",
            { { "Zoom", "@Variant(\0\0\0\v\x7f\xC3\xBF\xC3\xBF\xC3\xBF)"s } } },
        { "Qt's other types stay text",
            "A=@ByteArray(\\x7f\\xff)\nB=@Point(1 2)\nC=@Rect(1 2 3 4)\nD=@String(x)\nE=@Invalid()\nF=@DateTime(x)",
            { { "A", "@ByteArray(\x7f\xC3\xBF)" }, { "B", "@Point(1 2)" }, { "C", "@Rect(1 2 3 4)" },
                { "D", "@String(x)" }, { "E", "@Invalid()" }, { "F", "@DateTime(x)" } } },
        { "each item of a list on its own", "V=a, @@b, @Point(1 2)", { { "V", "a, @b, @Point(1 2)" } } },
    };
    for (const IniCase& c : cases)
        ExpectReads(c);
}

TEST(ReadIni, MarksLinesThatAreNoSettingsAndReadsTheRest)
{
    const IniCase cases[] = {
        { "a line without '='", "[General]\nZoom=2\nnoequals\nSize=3\n", { { "Zoom", "2" }, { "Size", "3" } }, true },
        { "a '[' without ']' still starts a section", "[General]\nZoom=2\n[broken\nSize=3",
            { { "Zoom", "2" }, { "broken/Size", "3" } }, true },
        { "a byte order mark that is not UTF-8's", "\xFE\xFF[General]\nZoom=2", { { "Zoom", "2" } }, true },
        { "an unclosed quote takes the rest of the file", "Zoom=\"2\nSize=3\n", { { "Zoom", "2\nSize=3\n" } } },
    };
    for (const IniCase& c : cases)
        ExpectReads(c);
}

TEST(ReadIni, ReadsBackEveryTextIniTextWrites)
{
    const std::string texts[] = { "", "Ctrl+,", "@", "@@", "@Variant(\\0)", "@Point(1 2)", "Ctrl+\"", "Ctrl+\\",
        "Ctrl+;", "Ctrl+#", "Ctrl+=", "Ctrl+[", " Ctrl+A ", "Ctrl+\xC3\x89",
        "\x01"
        "a",
        "\x1f"
        "1f",
        "a\nb", "a\r\nb", "\t", "\x7f", "\0x"s, "\\x41", "\"\"", "a, b", "a,", "\xF0\x9F\x98\x80", "%41", "[General]",
        "; x", "x ;" };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string file = IniText({ { "Shortcut", text }, { "Zoom", "1.5" } });
        const IniReading reading = ReadIni(file);
        EXPECT_FALSE(reading.linesThatAreNoSettings);
        EXPECT_EQ(reading.text, (SettingsText { { "Shortcut", text }, { "Zoom", "1.5" } })) << file;
    }
}
