// GetFileVersionDigits on files of any content (written to a temporary file per run), and
// FormatVersionDigits on any text. Reading must never fail in any other way than giving twelve
// zeros; the digits it gives must read back through FormatVersionDigits as the fields they hold.
#include "version/VersionDigits.h"
#include "support/Require.h"
#include "support/ScratchDirectory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzzing::Require;

// Characters start .. start + 2 when all are digits (fewer at the end of the text), else 0.
unsigned ExpectedField(const std::string& digits, std::size_t start)
{
    unsigned value = 0;
    for (std::size_t i = start; i < start + 3 && i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return 0;
        value = value * 10 + static_cast<unsigned>(digits[i] - '0');
    }
    return value;
}

std::string ExpectedFormat(const std::string& digits)
{
    return std::to_string(ExpectedField(digits, 0)) + "." + std::to_string(ExpectedField(digits, 3)) + "."
        + std::to_string(ExpectedField(digits, 6)) + "." + std::to_string(ExpectedField(digits, 9));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string digits;
    {
        fuzzing::ScratchFiles files;
        digits = lupix::version::GetFileVersionDigits(files.Write("file", data, size));
    }
    static constexpr std::uint8_t kElfMagic[] = { 0x7F, 'E', 'L', 'F' };
    if (size < 16 || std::memcmp(data, kElfMagic, sizeof kElfMagic) != 0)
        Require(digits == lupix::version::kNoVersionDigits, "a file that is no ELF file gave a version");
    // Four fields of at least three digits each; 16-bit fields take at most five.
    Require(digits.size() >= 12 && digits.size() <= 20, "the version digits have the wrong length");
    for (const char c : digits)
        Require(c >= '0' && c <= '9', "the version digits hold something other than digits");
    if (digits.size() == 12) {
        const std::string formatted = lupix::version::FormatVersionDigits(digits);
        Require(formatted == ExpectedFormat(digits), "FormatVersionDigits misread GetFileVersionDigits");
    }

    const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 24));
    Require(lupix::version::FormatVersionDigits(text) == ExpectedFormat(text), "FormatVersionDigits broke its rule");
    return 0;
}
