#include "VersionDigits.h"

#include "VersionNote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace lupix::version {

namespace {

// Limits on what is read, whatever the headers claim: 65535 section headers of 64 bytes fit
// the first, and the notes of a real program take a few hundred bytes.
constexpr std::uint64_t kMaxSectionTableBytes = std::uint64_t { 4 } << 20;
constexpr std::uint64_t kMaxNoteBytesInAll = std::uint64_t { 1 } << 20;

constexpr std::uint8_t kElfMagic[4] = { 0x7F, 'E', 'L', 'F' };
constexpr std::uint32_t kSectionTypeNote = 7; // SHT_NOTE

// A regular file open for reading, closed when this goes. Opening never waits (a FIFO would),
// and anything but a regular file is refused.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
        struct stat status { };
        if (fd_ >= 0 && fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0)
            size_ = static_cast<std::uint64_t>(status.st_size);
        else
            Close();
    }
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }

    // Exactly `count` bytes from `offset`, or nothing when they do not all lie in the file.
    std::optional<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::uint64_t count) const
    {
        if (!IsOpen() || offset > size_ || count > size_ - offset)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt; // an error, or the file shrank under us
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    void Close()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Where the fields this reader needs lie in the two ELF classes.
struct ElfLayout {
    std::uint64_t headerSize;
    std::uint64_t shoff, shoffBytes, shentsize, shnum; // in the ELF header
    std::uint64_t sectionHeaderSize;
    std::uint64_t shType, shOffset, shSize, shAddralign, wordBytes; // in a section header
};

constexpr ElfLayout kElf32 { 52, 0x20, 4, 0x2E, 0x30, 40, 0x04, 0x10, 0x14, 0x20, 4 };
constexpr ElfLayout kElf64 { 64, 0x28, 8, 0x3A, 0x3C, 64, 0x04, 0x18, 0x20, 0x30, 8 };

// Reads unsigned numbers of the file's byte order from a buffer; callers check the bounds.
class Decoder {
public:
    explicit Decoder(bool bigEndian)
        : bigEndian_(bigEndian)
    {
    }
    std::uint64_t Read(const std::uint8_t* bytes, std::uint64_t width) const
    {
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < width; ++i) {
            const std::uint64_t byte = bytes[bigEndian_ ? i : width - 1 - i];
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    bool bigEndian_;
};

constexpr std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

using VersionFields = std::array<std::uint16_t, 4>;

// Walks the notes of one note section; entries are aligned to `alignment` from the section's
// start. The walk stops at the first entry that does not fit.
std::optional<VersionFields> FindVersionNote(
    const std::vector<std::uint8_t>& section, std::uint64_t alignment, const Decoder& decoder)
{
    const std::uint64_t size = section.size();
    std::uint64_t position = 0;
    while (position + 12 <= size) {
        const std::uint8_t* entry = section.data() + position;
        const std::uint64_t nameSize = decoder.Read(entry, 4);
        const std::uint64_t descSize = decoder.Read(entry + 4, 4);
        const std::uint64_t type = decoder.Read(entry + 8, 4);
        // Sizes are 32-bit, so these sums cannot overflow 64 bits.
        const std::uint64_t nameEnd = position + 12 + nameSize;
        const std::uint64_t descStart = AlignUp(nameEnd, alignment);
        const std::uint64_t descEnd = descStart + descSize;
        if (nameEnd > size || descEnd > size)
            return std::nullopt;
        if (nameSize == sizeof(kVersionNoteName) && std::memcmp(entry + 12, kVersionNoteName, nameSize) == 0
            && type == kVersionNoteType && descSize == kVersionNoteDescSize) {
            VersionFields fields {};
            for (std::size_t i = 0; i < fields.size(); ++i)
                fields[i] = static_cast<std::uint16_t>(decoder.Read(section.data() + descStart + 2 * i, 2));
            return fields;
        }
        position = AlignUp(descEnd, alignment);
    }
    return std::nullopt;
}

std::optional<VersionFields> ReadVersion(const ReadOnlyFile& file)
{
    const auto ident = file.Read(0, 16);
    if (!ident || std::memcmp(ident->data(), kElfMagic, sizeof kElfMagic) != 0)
        return std::nullopt;
    const std::uint8_t elfClass = (*ident)[4];
    const std::uint8_t elfData = (*ident)[5];
    if ((elfClass != 1 && elfClass != 2) || (elfData != 1 && elfData != 2))
        return std::nullopt;
    const ElfLayout& layout = elfClass == 1 ? kElf32 : kElf64;
    const Decoder decoder(elfData == 2);

    const auto header = file.Read(0, layout.headerSize);
    if (!header)
        return std::nullopt;
    const std::uint64_t tableOffset = decoder.Read(header->data() + layout.shoff, layout.shoffBytes);
    const std::uint64_t entrySize = decoder.Read(header->data() + layout.shentsize, 2);
    std::uint64_t count = decoder.Read(header->data() + layout.shnum, 2);
    if (tableOffset == 0 || entrySize < layout.sectionHeaderSize || tableOffset > file.Size())
        return std::nullopt;
    if (count == 0) {
        // Extended numbering: a file with 0xFF00 sections or more keeps the count in the
        // size field of section header 0.
        const auto first = file.Read(tableOffset, layout.sectionHeaderSize);
        if (!first)
            return std::nullopt;
        count = decoder.Read(first->data() + layout.shSize, layout.wordBytes);
    }
    // The division keeps count * entrySize from overflowing; Read refuses a table that runs
    // past the end of the file.
    if (count > kMaxSectionTableBytes / entrySize)
        return std::nullopt;
    const auto table = file.Read(tableOffset, count * entrySize);
    if (!table)
        return std::nullopt;

    std::uint64_t budget = kMaxNoteBytesInAll;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* section = table->data() + i * entrySize;
        if (decoder.Read(section + layout.shType, 4) != kSectionTypeNote)
            continue;
        const std::uint64_t offset = decoder.Read(section + layout.shOffset, layout.wordBytes);
        const std::uint64_t size = decoder.Read(section + layout.shSize, layout.wordBytes);
        const std::uint64_t declaredAlignment = decoder.Read(section + layout.shAddralign, layout.wordBytes);
        // Note sections are aligned to 4 bytes, or to 8 where the producer asks for it.
        const std::uint64_t alignment = declaredAlignment == 8 ? 8 : 4;
        if (declaredAlignment > 8 || offset % alignment != 0 || size > budget)
            continue;
        budget -= size;
        const auto notes = file.Read(offset, size);
        if (!notes)
            continue;
        if (auto fields = FindVersionNote(*notes, alignment, decoder))
            return fields;
    }
    return std::nullopt;
}

// Reads a field's fixed characters; see FormatVersionDigits.
unsigned FieldAt(const std::string& digits, std::size_t start)
{
    if (start >= digits.size())
        return 0;
    const std::size_t end = std::min(digits.size(), start + 3);
    unsigned value = 0;
    for (std::size_t i = start; i < end; ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

} // namespace

std::string GetFileVersionDigits(const std::string& fileName)
{
    const ReadOnlyFile file(fileName);
    const auto fields = file.IsOpen() ? ReadVersion(file) : std::nullopt;
    if (!fields)
        return kNoVersionDigits;
    std::string digits;
    for (const std::uint16_t field : *fields) {
        char text[8];
        std::snprintf(text, sizeof text, "%3.3u", static_cast<unsigned>(field));
        digits += text;
    }
    return digits;
}

std::string FormatVersionDigits(const std::string& digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", FieldAt(digits, 0), FieldAt(digits, 3), FieldAt(digits, 6),
        FieldAt(digits, 9));
    return text;
}

} // namespace lupix::version
