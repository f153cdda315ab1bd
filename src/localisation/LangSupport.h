#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace lupix::localisation {

// The program's texts by string number, in UTF-8.
using StringTable = std::map<std::uint16_t, std::string>;

// Numbers of the program's own strings.
inline constexpr std::uint16_t kStringNoHelpFile = 100;
inline constexpr std::uint16_t kStringAboutDescription = 101;
inline constexpr std::uint16_t kStringHelpFileMissingTitle = 102;
inline constexpr std::uint16_t kStringProgramTitle = 103;

// The strings compiled into the program: what a user sees when no language module is installed.
const StringTable& ProgramStrings();

// The language module in use; null means the program's own strings. Whoever installs a table
// keeps it alive while it is installed.
extern const StringTable* LanguageModule;

// String `id` of the language module (or of the program's own strings): "" when there is no
// such string or id lies outside 0..65535. A longer string is cut to its first 254 bytes,
// backing off to the start of a UTF-8 character so that no character is cut in half (the cut
// backs off at most three bytes, the longest tail a character has, so bytes that are not
// UTF-8 are cut at 254 all the same).
std::string LoadLangString(int id);

inline constexpr std::size_t kMaxLangStringBytes = 254;

} // namespace lupix::localisation
