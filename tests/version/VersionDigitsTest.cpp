/*
 * Checks that the version digits read from an ELF file are the version the file carries or, for
 * anything damaged or foreign, twelve zeros, and that those digits are formatted as four dotted
 * numbers. Inputs are programs and modules named by build macros, plus small ELF files that
 * SyntheticElf assembles in memory for both classes and byte orders. A test builds the bytes,
 * damages them through the offsets SyntheticElf recorded, writes them to a TempFile and compares
 * the digits read back. The damage tests rely on the undamaged file giving real digits; otherwise
 * zeros would prove nothing.
 */
#include "version/VersionDigits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace lupix::version;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Four fields of three digits each, all 0: the answer expected whenever no version can be read.
const std::string kZeros = "000000000000";

// A file that cannot be opened gives an empty vector, not an error, so callers assert a minimum
// size before they index the result.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A file of the test's own in the temporary directory, removed when this goes.
class TempFile {
public:
    // The process id keeps test processes running side by side apart. Within one process the name
    // alone tells files apart, so two that live at the same time need different names. Nothing is
    // created here; the test writes the file or makes a pipe at the path.
    explicit TempFile(const std::string& name)
        : path_(testing::TempDir() + "lupix-version-" + std::to_string(getpid()) + "-" + name)
    {
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return path_; }
    void Write(const Bytes& bytes) const
    {
        // Truncation matters when the path already holds a longer file: its old tail would
        // otherwise stay behind the new bytes.
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

private:
    std::string path_;
};

// The copy is deleted on return, after the digits have been read, so the fixed name can be used
// again by the next call.
std::string DigitsOf(const Bytes& bytes)
{
    TempFile file("copy");
    file.Write(bytes);
    return GetFileVersionDigits(file.Path());
}

// Where the ELF format keeps the fields these tests build or damage, per class.
struct ElfLayout {
    unsigned headerSize, word; // word: size of addresses, offsets and section sizes
    unsigned shoff, shentsize, shnum;
    unsigned sectionSize, shType, shOffset, shSize, shAddralign;
};

// The values follow the two ELF classes. The wider addresses and offsets of the 64-bit header push
// its section table fields back: the entry count sits at 0x30 in one and at 0x3C in the other.
constexpr ElfLayout kElf32 { 52, 4, 0x20, 0x2E, 0x30, 40, 0x04, 0x10, 0x14, 0x20 };
constexpr ElfLayout kElf64 { 64, 8, 0x28, 0x3A, 0x3C, 64, 0x04, 0x18, 0x20, 0x30 };

struct ElfFormat {
    const char* name;
    bool is64, bigEndian;
};

// The order counts: HugeFiles takes entries 2 and 3 as the 64-bit formats.
constexpr ElfFormat kFormats[] = {
    { "32-bit little-endian", false, false },
    { "32-bit big-endian", false, true },
    { "64-bit little-endian", true, false },
    { "64-bit big-endian", true, true },
};

// The defaults describe the plainest valid file. A nonzero misalignBy is itself the damage, so
// cases that set it need no further change to the bytes.
struct ElfOptions {
    std::uint64_t noteAlignment = 4;
    bool foreignNoteFirst = false; // a build-id-like note before the version note
    bool extendedNumbering = false; // the section count in section header 0
    std::uint64_t misalignBy = 0; // the note section moved off its alignment
};

// The fields every built file carries, one above 999.
constexpr std::array<std::uint16_t, 4> kFields = { 7, 65535, 0, 999 };
// Each field has at least three digits and takes more when it needs them: 7 gives 007, 65535 stays
// whole, 0 gives 000 and 999 stays, so the text has 14 characters instead of 12.
const std::string kFieldDigits = "00765535000999";

// A small ELF file written by hand: the header, one note section, then the section header
// table (null, a section over the header, the notes). It records where its parts lie.
class SyntheticElf {
public:
    // Parts are appended in file order because each recorded offset is the size of the bytes so
    // far. The section headers are filled in last, when the offset and size of the notes are
    // known.
    SyntheticElf(const ElfFormat& format, const ElfOptions& options)
        : layout(format.is64 ? kElf64 : kElf32)
        , bigEndian_(format.bigEndian)
    {
        bytes.assign(layout.headerSize, 0);
        // After the magic come the class (2 for 64-bit), the byte order (2 for big-endian) and the
        // ELF version. The byte order given here must agree with bigEndian_, which Put and Get
        // follow.
        const std::uint8_t ident[] = { 0x7F, 'E', 'L', 'F', static_cast<std::uint8_t>(format.is64 ? 2 : 1),
            static_cast<std::uint8_t>(format.bigEndian ? 2 : 1), 1 };
        std::copy(std::begin(ident), std::end(ident), bytes.begin());
        Put(0x10, 2, 2); // an executable

        const std::uint64_t align = options.noteAlignment;
        // A 32-bit header of 52 bytes puts the notes at 56, a 64-bit one of 64 bytes at 64. With
        // misalignBy 2 they move to 58 and 66.
        noteSection = AlignUp(layout.headerSize, 8) + options.misalignBy;
        bytes.resize(noteSection, 0);
        if (options.foreignNoteFirst) {
            foreignNote = bytes.size();
            AddNote("GNU", 4, 3, Bytes(20, 0xAB), align);
        }
        versionNote = bytes.size();
        Bytes desc(8);
        // The fields are written in the file's own byte order, two bytes each, so they fill the 8
        // bytes exactly.
        for (std::size_t i = 0; i < 4; ++i)
            PutInto(desc, 2 * i, 2, kFields[i]);
        // The name size of 6 counts the terminating zero of the five-letter name. Aligned to 4,
        // the note takes 12 + 8 + 8 = 28 bytes; aligned to 8, it takes 32 when it comes first.
        AddNote("Lupix", 6, 1, desc, align);
        // Taken before the bytes are padded for the table, so the section ends exactly where its
        // last note ends.
        const std::uint64_t noteSize = bytes.size() - noteSection;

        const std::uint64_t table = AlignUp(bytes.size(), 8);
        bytes.resize(table + 3 * layout.sectionSize, 0);
        Put(layout.shoff, layout.word, table);
        Put(layout.shentsize, 2, layout.sectionSize);
        // With extended numbering the ELF header says 0 and the real count, 3, stands in the size
        // field of section header 0, where a reader has to look for it.
        Put(layout.shnum, 2, options.extendedNumbering ? 0 : 3);
        if (options.extendedNumbering)
            Put(table + layout.shSize, layout.word, 3);
        const std::uint64_t headerSection = table + layout.sectionSize;
        // Type 1 is ordinary program data. Its offset stays 0, so this section covers the ELF
        // header and a reader has to pass over it to reach the notes.
        Put(headerSection + layout.shType, 4, 1);
        Put(headerSection + layout.shSize, layout.word, layout.headerSize);
        noteSectionHeader = table + 2 * layout.sectionSize;
        // Type 7 marks a note section.
        Put(noteSectionHeader + layout.shType, 4, 7);
        Put(noteSectionHeader + layout.shOffset, layout.word, noteSection);
        Put(noteSectionHeader + layout.shSize, layout.word, noteSize);
        Put(noteSectionHeader + layout.shAddralign, layout.word, align);
    }

    // Collects the value from its most significant byte down. Little-endian bytes 03 00 are read
    // as 00, then 03, and give 3; big-endian reads the same two in file order and gives 0x0300.
    std::uint64_t Get(std::uint64_t offset, unsigned width) const
    {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | bytes[offset + (bigEndian_ ? i : width - 1 - i)];
        return value;
    }
    // Overwrites in place and does not grow the file, so offset plus width must lie within the
    // bytes. Bits beyond the width are dropped: kAllOnes written to a 4-byte field becomes
    // 0xFFFFFFFF.
    void Put(std::uint64_t offset, unsigned width, std::uint64_t value) { PutInto(bytes, offset, width, value); }

    const ElfLayout& layout;
    Bytes bytes;
    // Offsets into bytes, kept for the damage functions. foreignNote stays 0 without
    // foreignNoteFirst and would then point at the ELF magic, so only cases with that option may
    // use it.
    std::uint64_t noteSection = 0, foreignNote = 0, versionNote = 0, noteSectionHeader = 0;

private:
    // Rounds up to a multiple of a, which must not be 0: 52 with 8 gives 59 / 8 * 8 = 56.
    static std::uint64_t AlignUp(std::uint64_t v, std::uint64_t a) { return (v + a - 1) / a * a; }

    void PutInto(Bytes& target, std::uint64_t offset, unsigned width, std::uint64_t value) const
    {
        // Step i writes the i-th byte counted from the least significant one; big-endian files
        // store that byte last.
        for (unsigned i = 0; i < width; ++i)
            target[offset + (bigEndian_ ? width - 1 - i : i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    // Entries are aligned from the start of the note section, as the ELF format lays them out.
    void AddNote(
        const std::string& name, std::uint32_t nameSize, std::uint32_t type, const Bytes& desc, std::uint64_t align)
    {
        const std::uint64_t start = bytes.size();
        // Room for the three 4-byte words that open a note: name size, desc size and type. Put
        // needs the bytes to exist first.
        bytes.resize(start + 12, 0);
        Put(start, 4, nameSize);
        Put(start + 4, 4, desc.size());
        Put(start + 8, 4, type);
        Bytes nameBytes(nameSize, 0);
        // The buffer starts as zeros and is longer than the name by one, so the copy leaves the
        // terminating zero in place.
        std::copy_n(name.begin(), std::min<std::size_t>(name.size(), nameSize), nameBytes.begin());
        bytes.insert(bytes.end(), nameBytes.begin(), nameBytes.end());
        // The 18 bytes of header and name of the version note grow to 20 with alignment 4 and to
        // 24 with 8, when it comes first. Counting from noteSection keeps this layout the same
        // when misalignBy moves the whole section.
        bytes.resize(noteSection + AlignUp(bytes.size() - noteSection, align), 0);
        bytes.insert(bytes.end(), desc.begin(), desc.end());
        bytes.resize(noteSection + AlignUp(bytes.size() - noteSection, align), 0);
    }

    bool bigEndian_;
};

constexpr std::uint64_t kAllOnes = ~std::uint64_t { 0 };

// The file offset of the version note in a file built by this project (little-endian).
std::size_t FindVersionNote(const Bytes& bytes)
{
    // Name size 6, desc size 8 and type 1, then the name padded to 8 bytes. Without a match the
    // result is the size of the file, which callers rule out before they use it as an offset.
    const std::uint8_t pattern[] = { 6, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 'L', 'u', 'p', 'i', 'x', 0, 0, 0 };
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    return static_cast<std::size_t>(found - bytes.begin());
}

// Starts at the highest byte and shifts each lower one in. The offset is not checked, so callers
// first make sure that the file is longer than the 64-byte header.
std::uint64_t LittleEndian(const Bytes& bytes, std::size_t offset, unsigned width)
{
    std::uint64_t value = 0;
    for (unsigned i = width; i-- > 0;)
        value = (value << 8) | bytes[offset + i];
    return value;
}

} // namespace

TEST(GetFileVersionDigits, ReadsTheNoteTheBuildWrites)
{
    const std::string program = GetFileVersionDigits(LUPIX_VERSIONED_PROGRAM);
    EXPECT_EQ(FormatVersionDigits(program), LUPIX_VERSION_TEXT) << program;
    // Four fields of at least three digits come to 12 only if none of them exceeds 999.
    EXPECT_EQ(program.size(), 12u);
    EXPECT_EQ(GetFileVersionDigits(LUPIX_VERSIONED_MODULE), "0010223334444") << "a field above 999 takes four digits";
}

TEST(GetFileVersionDigits, TwelveZerosWithoutTheNote)
{
    TempFile empty("empty");
    empty.Write({});
    TempFile fifo("fifo");
    // A plain blocking open of a pipe for reading waits until somebody opens it for writing.
    // Nobody does here, so a reader that opens whatever it is given would hang the test.
    ASSERT_EQ(mkfifo(fifo.Path().c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
    };
    // Besides files without a note, these are paths that are no regular files. Reading /dev/zero
    // to its end would not finish, so that case also needs a reader that does not load the whole
    // input.
    const Case cases[] = {
        { "a program without the note", "/bin/sh" },
        { "a module without the note", LUPIX_GRADIENT_MODULE },
        { "a text file", LUPIX_TEST_NOT_A_MODULE },
        { "an empty file", empty.Path() },
        { "no such file", "/nonexistent/lupix" },
        { "a directory", testing::TempDir() },
        { "a device without end", "/dev/zero" },
        { "a pipe nobody writes to", fifo.Path() },
        { "no name", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFileVersionDigits(c.path), kZeros);
    }
}

TEST(GetFileVersionDigits, ReadsEveryClassAndByteOrder)
{
    struct Case {
        const char* name;
        ElfOptions options;
    };
    // With a foreign note first, the version note starts 36 bytes into the section at alignment 4.
    // At alignment 8 the foreign note is padded from 36 to 40, so a reader that assumes 4 looks
    // for the next note in the wrong place.
    const Case cases[] = {
        { "the note alone", {} },
        { "after another note", { .foreignNoteFirst = true } },
        { "in a section aligned to 8", { .noteAlignment = 8, .foreignNoteFirst = true } },
        { "with the section count in section header 0", { .extendedNumbering = true } },
    };
    for (const ElfFormat& format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.name) + ", " + c.name);
            EXPECT_EQ(DigitsOf(SyntheticElf(format, c.options).bytes), kFieldDigits);
        }
    }
}

TEST(GetFileVersionDigits, DamagedFilesGiveTwelveZeros)
{
    using Damage = std::function<void(SyntheticElf&)>;
    struct Case {
        const char* name;
        ElfOptions options;
        Damage damage;
    };
    // The foreign note has a 12-byte header, a 4-byte name and 20 bytes of desc, so it ends at 36.
    // A claim of 26 desc bytes makes it end at 42, padded to 44, and sends the reader into the
    // middle of the version note.
    const ElfOptions foreignFirst { .foreignNoteFirst = true };
    // Taking the field as a pointer to member lets one case serve both layouts, as the offset is
    // looked up when the damage is applied. The inner function captures by value because it
    // outlives this call.
    auto header = [](unsigned ElfLayout::*field, unsigned width, std::uint64_t value) {
        return [=](SyntheticElf& e) { e.Put(e.layout.*field, width, value); };
    };
    // The fields set this way are as wide as the class's word; the section type is 4 bytes in both
    // classes and is therefore set separately. An offset of all ones less three is still a
    // multiple of 4, so alignment cannot be what refuses it, and adding the section size wraps
    // round: in 32 bits, 0xFFFFFFFC + 28 is 24.
    auto noteSection = [](unsigned ElfLayout::*field, std::uint64_t value) {
        return [=](SyntheticElf& e) { e.Put(e.noteSectionHeader + e.layout.*field, e.layout.word, value); };
    };
    const Case cases[] = {
        { "no ELF magic", {}, [](SyntheticElf& e) { e.bytes[1] = 'e'; } },
        { "an unknown class", {}, [](SyntheticElf& e) { e.bytes[4] = 3; } },
        { "an unknown byte order", {}, [](SyntheticElf& e) { e.bytes[5] = 0; } },
        { "no section table", {}, [](SyntheticElf& e) { e.Put(e.layout.shoff, e.layout.word, 0); } },
        { "section table at the end of the file", {},
            [](SyntheticElf& e) { e.Put(e.layout.shoff, e.layout.word, e.bytes.size()); } },
        { "section table running past the end", {},
            [](SyntheticElf& e) { e.Put(e.layout.shoff, e.layout.word, e.bytes.size() - e.layout.sectionSize); } },
        { "section table offset all ones", {},
            [](SyntheticElf& e) { e.Put(e.layout.shoff, e.layout.word, kAllOnes); } },
        { "0xFFFF sections", {}, header(&ElfLayout::shnum, 2, 0xFFFF) },
        { "section headers of size 0", {}, header(&ElfLayout::shentsize, 2, 0) },
        { "section headers one byte too small", {},
            [](SyntheticElf& e) { e.Put(e.layout.shentsize, 2, e.layout.sectionSize - 1); } },
        { "section headers of 4 bytes", {}, header(&ElfLayout::shentsize, 2, 4) },
        { "section headers of 0xFFFF bytes", {}, header(&ElfLayout::shentsize, 2, 0xFFFF) },
        { "a section count in header 0 whose table size overflows", { .extendedNumbering = true },
            [](SyntheticElf& e) {
                // Section header 0 lies at the start of the table, so the table offset plus shSize
                // is where the extended count stands. All ones times the entry size does not fit
                // in 64 bits.
                e.Put(e.Get(e.layout.shoff, e.layout.word) + e.layout.shSize, e.layout.word, kAllOnes);
            } },
        { "a section count in header 0 of zero", { .extendedNumbering = true },
            [](SyntheticElf& e) { e.Put(e.Get(e.layout.shoff, e.layout.word) + e.layout.shSize, e.layout.word, 0); } },
        { "notes at the end of the file", {},
            [](SyntheticElf& e) { e.Put(e.noteSectionHeader + e.layout.shOffset, e.layout.word, e.bytes.size()); } },
        { "notes running past the end", {},
            [](SyntheticElf& e) {
                // The section now claims to end four bytes after the end of the file.
                e.Put(e.noteSectionHeader + e.layout.shSize, e.layout.word, e.bytes.size() - e.noteSection + 4);
            } },
        { "note section size all ones", {}, noteSection(&ElfLayout::shSize, kAllOnes) },
        { "note section offset all ones but three", {}, noteSection(&ElfLayout::shOffset, kAllOnes - 3) },
        { "note section cut inside the note", {},
            [](SyntheticElf& e) {
                // The note is 28 bytes long, so 27 cuts off just the last byte of its fourth
                // field.
                e.Put(e.noteSectionHeader + e.layout.shSize, e.layout.word, e.versionNote - e.noteSection + 27);
            } },
        { "note section aligned to 16", {}, noteSection(&ElfLayout::shAddralign, 16) },
        { "note section that is no note section", {},
            [](SyntheticElf& e) { e.Put(e.noteSectionHeader + e.layout.shType, 4, 1); } },
        { "note section two bytes off its alignment", { .misalignBy = 2 }, [](SyntheticElf&) {} },
        { "note section aligned to 8 lying four bytes off", { .noteAlignment = 8, .misalignBy = 4 },
            [](SyntheticElf&) {} },
        { "name size all ones", {}, [](SyntheticElf& e) { e.Put(e.versionNote, 4, 0xFFFFFFFF); } },
        { "desc size all ones", {}, [](SyntheticElf& e) { e.Put(e.versionNote + 4, 4, 0xFFFFFFFF); } },
        { "desc size too small for four fields", {}, [](SyntheticElf& e) { e.Put(e.versionNote + 4, 4, 4); } },
        { "name without its terminating zero", {}, [](SyntheticElf& e) { e.Put(e.versionNote, 4, 5); } },
        { "another owner", {}, [](SyntheticElf& e) { e.bytes[e.versionNote + 12] = 'l'; } },
        { "another note type", {}, [](SyntheticElf& e) { e.Put(e.versionNote + 8, 4, 2); } },
        { "the note before it claims six more bytes", foreignFirst,
            [](SyntheticElf& e) { e.Put(e.foreignNote + 4, 4, 26); } },
        { "the section ends inside the padding of the note before it", foreignFirst,
            [](SyntheticElf& e) {
                // With 18 desc bytes the foreign note ends at 12 + 4 + 18 = 34 and its padding at
                // 36, while the section is cut at 35. Stepping over the padding lands behind the
                // end, where an unsigned count of the bytes left would wrap to a huge number.
                e.Put(e.foreignNote + 4, 4, 18);
                e.Put(
                    e.noteSectionHeader + e.layout.shSize, e.layout.word, e.foreignNote - e.noteSection + 12 + 4 + 19);
            } },
        { "the note before it has a name size all ones", foreignFirst,
            [](SyntheticElf& e) { e.Put(e.foreignNote, 4, 0xFFFFFFFF); } },
    };
    for (const ElfFormat& format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.name) + ", " + c.name);
            // Built anew for each case, since the damage changes the bytes in place.
            SyntheticElf elf(format, c.options);
            c.damage(elf);
            EXPECT_EQ(DigitsOf(elf.bytes), kZeros);
        }
    }
}

// A copy cut anywhere before the end of its section header table has no version; the files
// this project builds keep the table last, after the note.
TEST(GetFileVersionDigits, CutCopiesGiveTwelveZeros)
{
    std::vector<std::pair<std::string, Bytes>> files;
    for (const ElfFormat& format : kFormats)
        files.emplace_back(format.name, SyntheticElf(format, { .foreignNoteFirst = true }).bytes);
    const Bytes program = ReadAll(LUPIX_VERSIONED_PROGRAM);
    // The checks below index the header directly, so its 64 bytes must be there first.
    ASSERT_GT(program.size(), 64u);
    ASSERT_EQ(program[4], 2) << "this test reads the program as a 64-bit little-endian file";
    ASSERT_EQ(program[5], 1);
    // The table offset plus the entry size times the entry count. It must equal the file size, or
    // a short cut would leave the table whole and the version could rightly still be found.
    const std::uint64_t tableEnd
        = LittleEndian(program, 0x28, 8) + LittleEndian(program, 0x3A, 2) * LittleEndian(program, 0x3C, 2);
    ASSERT_EQ(tableEnd, program.size());
    ASSERT_LT(FindVersionNote(program), program.size());
    files.emplace_back("the versioned program", program);

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        TempFile file("cut");
        file.Write(bytes);
        const std::string full = GetFileVersionDigits(file.Path());
        // Without a version in the full file, each cut would give zeros for the wrong reason.
        EXPECT_NE(full, kZeros);
        const int fd = open(file.Path().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // The condition tests the length before lowering it, so the body sees size - 1 down to 0.
        // Going downwards, each cut is a prefix of the original and the file need not be written
        // again.
        for (std::size_t length = bytes.size(); length-- > 0;) {
            ASSERT_EQ(ftruncate(fd, static_cast<off_t>(length)), 0);
            const std::string digits = GetFileVersionDigits(file.Path());
            if (digits != kZeros) {
                ADD_FAILURE() << "cut to " << length << " bytes gives " << digits;
                // One report per file is enough; leaving the loop this way still reaches the close
                // below.
                break;
            }
        }
        close(fd);
    }
}

// Every byte of the ELF header and the section header table overwritten in turn: the real
// version or twelve zeros, never anything else, and never a read out of bounds.
TEST(GetFileVersionDigits, OverwrittenHeaderBytesGiveTheVersionOrZeros)
{
    const Bytes program = ReadAll(LUPIX_VERSIONED_PROGRAM);
    ASSERT_GT(program.size(), 64u);
    const std::size_t tableStart = LittleEndian(program, 0x28, 8);
    ASSERT_LE(tableStart, program.size());
    TempFile file("overwritten");
    file.Write(program);
    const std::string full = GetFileVersionDigits(file.Path());
    ASSERT_NE(full, kZeros);
    const int fd = open(file.Path().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < 64; ++i)
        positions.push_back(i);
    // Runs from the table to the end of the file, whatever lies there.
    for (std::size_t i = tableStart; i < program.size(); ++i)
        positions.push_back(i);
    int zeros = 0;
    for (const std::size_t position : positions) {
        // Both extremes, then a flip of the highest bit and of bit 2: a byte 0x40 becomes 0x00,
        // 0xFF, 0xC0 and 0x44. A value may equal the byte already there, and then the full version
        // is the right answer.
        for (const std::uint8_t value :
            { std::uint8_t { 0x00 }, std::uint8_t { 0xFF }, static_cast<std::uint8_t>(program[position] ^ 0x80),
                static_cast<std::uint8_t>(program[position] ^ 0x04) }) {
            ASSERT_EQ(pwrite(fd, &value, 1, static_cast<off_t>(position)), 1);
            const std::string digits = GetFileVersionDigits(file.Path());
            if (digits != full && digits != kZeros) {
                ADD_FAILURE() << "byte " << position << " set to " << int { value } << " gives " << digits;
            }
            zeros += digits == kZeros ? 1 : 0;
        }
        // Puts the original byte back, so that one position is damaged at a time and the effects
        // do not add up.
        ASSERT_EQ(pwrite(fd, &program[position], 1, static_cast<off_t>(position)), 1);
    }
    close(fd);
    // If no overwrite ever gave zeros, the changes would not have reached the reader and the loop
    // would have shown nothing.
    EXPECT_GT(zeros, 0);

    // The few fields a damaged file most often gets wrong, with the most hostile values.
    const std::size_t note = FindVersionNote(program);
    ASSERT_LT(note, program.size());
    struct Case {
        const char* name;
        std::size_t offset;
        unsigned width;
        std::uint64_t value;
    };
    // Offsets are those of the 64-bit header; the note's name size and desc size are its first two
    // 4-byte words.
    const Case cases[] = {
        { "section table offset all ones", 0x28, 8, kAllOnes },
        { "0xFFFF sections", 0x3C, 2, 0xFFFF },
        { "section headers of size 0", 0x3A, 2, 0 },
        { "name size all ones", note, 4, 0xFFFFFFFF },
        { "desc size all ones", note + 4, 4, 0xFFFFFFFF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = program;
        // Lowest byte first, as the program is little-endian.
        for (unsigned i = 0; i < c.width; ++i)
            damaged[c.offset + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
        EXPECT_EQ(DigitsOf(damaged), kZeros);
    }
}

// Files far larger than 4 GiB, made sparse: only what the headers point at is read, and a
// section table or note section larger than any real one is refused before it is read, even
// though the file holds it and the version lies at its start.
TEST(GetFileVersionDigits, HugeFiles)
{
    // Beyond what 32 bits hold: an offset cut to 32 bits would lose 4 GiB and point at 1 GiB
    // instead.
    constexpr std::uint64_t kGap = std::uint64_t { 5 } << 30;
    struct Case {
        const char* name;
        bool behindGap; // everything after the ELF header moved kGap bytes further
        std::function<void(SyntheticElf&)> damage;
        std::string expected;
    };
    const Case cases[] = {
        { "notes and table past 5 GiB", true, [](SyntheticElf&) {}, kFieldDigits },
        { "a section table of 64 Mi entries", false,
            [](SyntheticElf& e) {
                // The 0 sends the reader to section header 0 for the count. 2^26 entries of 64
                // bytes make 4 GiB, which fits in the 5 GiB file, so running past the end is not
                // what refuses the table.
                e.Put(e.layout.shnum, 2, 0);
                e.Put(e.Get(e.layout.shoff, 8) + e.layout.shSize, 8, std::uint64_t { 1 } << 26);
            },
            kZeros },
        { "a note section of 2 MiB", false,
            [](SyntheticElf& e) { e.Put(e.noteSectionHeader + e.layout.shSize, 8, std::uint64_t { 2 } << 20); },
            kZeros },
        { "a note section of 4 GiB", false,
            [](SyntheticElf& e) { e.Put(e.noteSectionHeader + e.layout.shSize, 8, std::uint64_t { 4 } << 30); },
            kZeros },
    };
    // Only the 64-bit formats, as a 4-byte offset field cannot hold 5 GiB.
    for (const ElfFormat& format : { kFormats[2], kFormats[3] }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.name) + ", " + c.name);
            SyntheticElf elf(format, {});
            // Must come before the gap is added: the damage uses the stored table offset as an
            // index into the bytes in memory, which do not contain the gap.
            c.damage(elf);
            const std::uint64_t headerSize = elf.layout.headerSize;
            const std::uint64_t gap = c.behindGap ? kGap : 0;
            elf.Put(elf.layout.shoff, 8, elf.Get(elf.layout.shoff, 8) + gap);
            // noteSectionHeader still indexes the bytes in memory; only the offset stored there
            // moves. The section over the ELF header keeps its offset 0, since the header stays
            // where it is.
            const std::uint64_t notesAt = elf.noteSectionHeader + elf.layout.shOffset;
            elf.Put(notesAt, 8, elf.Get(notesAt, 8) + gap);
            TempFile file("huge");
            const int fd = open(file.Path().c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            const std::size_t rest = elf.bytes.size() - headerSize;
            EXPECT_EQ(pwrite(fd, elf.bytes.data(), headerSize, 0), static_cast<ssize_t>(headerSize));
            // Writing behind the gap leaves a hole that takes no disk space where the file system
            // supports sparse files. With a gap of 0 the two writes meet and give the file as
            // built.
            EXPECT_EQ(pwrite(fd, elf.bytes.data() + headerSize, rest, static_cast<off_t>(headerSize + gap)),
                static_cast<ssize_t>(rest));
            // Without a gap this extends the small file to 5 GiB of mostly unwritten zeros, so the
            // oversized sections lie within it. With one, the file is already longer than kGap and
            // keeps its length.
            EXPECT_EQ(ftruncate(fd, static_cast<off_t>(std::max(headerSize + gap + rest, kGap))), 0);
            close(fd);
            EXPECT_EQ(GetFileVersionDigits(file.Path()), c.expected);
        }
    }
}

TEST(FormatVersionDigits, ReadsFourFieldsByPosition)
{
    struct Case {
        const char* name;
        std::string digits;
        const char* expected;
    };
    // Every three characters make a field, up to the twelfth: 0010223334444 is read as 001, 022,
    // 333 and 444, and the last 4 is dropped. A character that is no digit turns its whole field
    // to 0, while a short last field is read as it stands. The literal with bytes above 127 is
    // split because a hex escape would take the digits after it as part of itself; \x39 is the
    // digit 9, yet its field still reads 0.
    const Case cases[] = {
        { "the program's version", "000001000000", "0.1.0.0" },
        { "three digits per field", "001022333999", "1.22.333.999" },
        { "no version", "000000000000", "0.0.0.0" },
        { "a short last field", "0010020034", "1.2.3.4" },
        { "fields missing at the end", "001002", "1.2.0.0" },
        { "empty", "", "0.0.0.0" },
        { "a field with a letter reads 0", "0010x2003004", "1.0.3.4" },
        { "a sign is no digit", "+01-02003004", "0.0.3.4" },
        { "spaces are no digits", "  1  2  3  4", "0.0.0.0" },
        { "characters after the twelfth are ignored", "001002003004999", "1.2.3.4" },
        { "a field above 999 shifts the rest", "0010223334444", "1.22.333.444" },
        { "five-digit fields", "65535655356553565535", "655.356.553.565" },
        { "bytes above 127",
            "\xFF\x80\x39"
            "001002003",
            "0.1.2.3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatVersionDigits(c.digits), c.expected);
    }
}
