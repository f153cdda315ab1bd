#pragma once

#include "SettingsText.h"

#include <string_view>

namespace lupix::settings {

struct IniReading {
    // Every key with its text, in the order the keys first appear; a key given twice has the
    // later text.
    SettingsText text;
    // Whether some line was neither a setting, a comment nor a whole section header.
    bool linesThatAreNoSettings = false;
};

// The settings as read from an INI file's bytes, by the rules Qt's settings read such a file
// with, so that a file written by IniText, by Qt or by hand reads as Qt read it:
//
// - A UTF-8 byte order mark is skipped; lines end at an unquoted '\n' or '\r' and their leading
//   white space is skipped; a ';' at a line's start, or unquoted anywhere, starts a comment.
// - "[General]" (any letter case) holds plain keys, "[Other]" makes "Other/Key", "[%General]"
//   makes "General/Key". A key is trimmed; in it '\' stands for '/', "%XX" and "%UXXXX" for the
//   character of that hexadecimal code.
// - In a value, quotes keep spaces, commas and ';'; backslash escapes are C's (\n, \t, \", \\...,
//   "\x" with any number of hexadecimal digits and '\' with octal ones for a 16-bit code), and a
//   backslash before a line's end continues the value on the next line. Trailing spaces that
//   were not quoted are dropped. Unquoted commas part a value into a list, which reads as its
//   items joined by ", ".
// - A value (or list item) written with its leading '@' doubled reads with one '@'. Qt would
//   decode any other value starting with '@' ("@Variant(...)", "@ByteArray(...)",
//   "@Point(1 2)") as a value of another type, sized by the file; here it stays that text.
//
// Text that is not UTF-8 reads as U+FFFD, and a lone UTF-16 surrogate from an escape as '?',
// as Qt's strings turn them into UTF-8, so every text read is UTF-8.
IniReading ReadIni(std::string_view file);

} // namespace lupix::settings
