#include "VersionNote.h"

#include <cstdint>
#include <string_view>

// The version note linked into the program (see VersionNote.h). The fields come from the
// build's project version as LUPIX_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK.
//
// GCC gives a section whose name starts with ".note" the type SHT_NOTE, and the linker keeps
// it as a note section of the executable; "used" keeps the unreferenced object in the object
// file. Nothing reads it at run time.

#if !defined(LUPIX_VERSION_MAJOR) || !defined(LUPIX_VERSION_MINOR) || !defined(LUPIX_VERSION_PATCH)                    \
    || !defined(LUPIX_VERSION_TWEAK)
#error "the build passes the four version fields"
#endif

// The section attribute takes only a literal; the assertion keeps it the reader's name.
#define LUPIX_VERSION_NOTE_SECTION ".note.lupix.version"
static_assert(std::string_view(LUPIX_VERSION_NOTE_SECTION) == lupix::version::kVersionNoteSection);

namespace {

struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descSize;
    std::uint32_t type;
    char name[8];
    std::uint16_t fields[4];
};

static_assert(sizeof(VersionNote) == 12 + 8 + lupix::version::kVersionNoteDescSize, "no padding inside the note");
static_assert(sizeof(lupix::version::kVersionNoteName) == 6);
static_assert(LUPIX_VERSION_MAJOR <= 0xFFFF && LUPIX_VERSION_MINOR <= 0xFFFF && LUPIX_VERSION_PATCH <= 0xFFFF
        && LUPIX_VERSION_TWEAK <= 0xFFFF,
    "each version field is 16 bits");

__attribute__((section(LUPIX_VERSION_NOTE_SECTION), used, aligned(4))) const VersionNote kLupixVersionNote = {
    sizeof(lupix::version::kVersionNoteName),
    lupix::version::kVersionNoteDescSize,
    lupix::version::kVersionNoteType,
    { 'L', 'u', 'p', 'i', 'x', '\0', '\0', '\0' },
    { LUPIX_VERSION_MAJOR, LUPIX_VERSION_MINOR, LUPIX_VERSION_PATCH, LUPIX_VERSION_TWEAK },
};

} // namespace
