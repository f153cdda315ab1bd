#pragma once

#include <cstdint>

// The program's version as the build writes it into the executable: an ELF note in a section
// of its own, which GetFileVersionDigits reads back from the file without running it.
//
//     namesz = 6, descsz = 8, type = kVersionNoteType   three 32-bit words
//     "Lupix\0" and two bytes of padding                the owner's name, padded to 4
//     major, minor, patch, tweak                        four 16-bit fields
//
// All numbers are in the byte order of the file. The type means something only under the
// owner's name, so any value is ours to choose.
namespace lupix::version {

inline constexpr const char* kVersionNoteSection = ".note.lupix.version";
inline constexpr char kVersionNoteName[] = "Lupix";
inline constexpr std::uint32_t kVersionNoteType = 1;
inline constexpr std::uint32_t kVersionNoteDescSize = 8;

} // namespace lupix::version
