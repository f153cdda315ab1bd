#pragma once

#include <string>

namespace lupix::version {

// What GetFileVersionDigits gives for a file without a version.
inline constexpr const char* kNoVersionDigits = "000000000000";

// The version written into an executable or shared object by the build (see VersionNote.h),
// as the four fields major, minor, patch and tweak, each printed with at least three digits
// and run together: version 0.1.0.0 gives "000001000000". A field above 999 takes more than
// three digits (1.22.333.4444 gives "0010223334444"), so such a string no longer reads back
// by position.
//
// Twelve '0' characters (kNoVersionDigits) for anything else: a file that cannot be opened or
// is no regular file, a file that is not ELF (32- or 64-bit, either byte order), an ELF file
// without the note, and every damaged file: headers or sections cut off or pointing past its
// end, counts and sizes whose products overflow, section header entries too small, notes
// whose sizes run past their section, note sections that are misaligned. Only the ELF header,
// the section header table (at most 4 MiB) and the note sections (at most 1 MiB in all; a note
// section past that is not read) are read, so a huge file costs no more than a small one.
std::string GetFileVersionDigits(const std::string& fileName);

// Reads digits as GetFileVersionDigits writes them: characters 1-3, 4-6, 7-9 and 10-12 are
// the four fields, each a decimal number, giving "major.minor.patch.tweak" without leading
// zeros ("000001000000" gives "0.1.0.0").
//
// Each field is read from its fixed position alone. A field whose characters are all ASCII
// digits reads as their value, even when the string ends inside it ("0010020034" gives
// "1.2.3.4"); a field with any other character, or with no character at all, reads as 0.
// Characters after the twelfth are ignored. So digits with a field above 999 read wrongly by
// position: "0010223334444" gives "1.22.333.444".
std::string FormatVersionDigits(const std::string& digits);

} // namespace lupix::version
