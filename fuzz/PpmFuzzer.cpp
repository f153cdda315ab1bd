// The PPM reader on any bytes. It must never throw; it must accept exactly the binary PPMs its
// rules describe, with the pixels that follow the header; an image it read must encode and
// read back unchanged; a refusal must say why and leave the image alone.
#include "Ppm.h"
#include "support/RandomBitmap.h"
#include "support/Require.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzzing::Require;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Where a readable image's pixels start, its size, or nothing: "P6", then width, height and
// maxval (255), each after blanks and '#' comments and at most 1000000, then one blank.
struct Header {
    std::size_t dataStart;
    long width, height;
};

std::optional<Header> ExpectedHeader(std::string_view bytes)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6')
        return std::nullopt;
    std::size_t at = 2;
    long numbers[3] = {};
    for (long& number : numbers) {
        while (at < bytes.size() && (IsBlank(bytes[at]) || bytes[at] == '#')) {
            if (bytes[at] == '#')
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            else
                ++at;
        }
        if (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9')
            return std::nullopt;
        for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
            number = number * 10 + (bytes[at] - '0');
            if (number > 1000000)
                return std::nullopt;
        }
    }
    const auto [width, height, maxval] = numbers;
    if (width < 1 || height < 1 || width > lupix::raster::Bitmap::kMaxDimension
        || height > lupix::raster::Bitmap::kMaxDimension || maxval != 255 || at >= bytes.size() || !IsBlank(bytes[at]))
        return std::nullopt;
    ++at;
    if (bytes.size() - at < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return std::nullopt;
    return Header { at, width, height };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    lupix::raster::Bitmap image(1, 1);
    image.MutableColorTable().clear();
    std::string error;
    const bool read = lupix::render::ReadPpm(bytes, image, error);
    const std::optional<Header> header = ExpectedHeader(bytes);
    if (!read) {
        // Only an image too large to hold may be refused with a correct header.
        Require(!error.empty(), "the PPM reader refused without a reason");
        Require(image.Width() == 1 && image.Height() == 1, "a refused PPM changed the image");
        Require(!header || std::int64_t { header->width } * header->height * 4 > std::int64_t { 1 } << 30,
            "the PPM reader refused a valid image");
        return 0;
    }
    Require(header.has_value(), "the PPM reader accepted what is no valid binary PPM");
    Require(image.Width() == header->width && image.Height() == header->height
            && image.Format() == lupix::raster::PixelFormat::Bgrx32,
        "the PPM reader gave the wrong size or format");
    const char* pixel = bytes.data() + header->dataStart;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x, pixel += 3) {
            const lupix::raster::ColorRef color = image.PixelColor(x, y);
            Require(color.red == static_cast<std::uint8_t>(pixel[0])
                    && color.green == static_cast<std::uint8_t>(pixel[1])
                    && color.blue == static_cast<std::uint8_t>(pixel[2]),
                "the PPM reader gave a pixel other than the file's");
        }
    const std::string encoded = lupix::render::EncodePpm(image);
    lupix::raster::Bitmap again;
    Require(lupix::render::ReadPpm(encoded, again, error) && fuzzing::SameBytes(again, image),
        "an image read from a PPM does not encode and read back unchanged");
    return 0;
}
