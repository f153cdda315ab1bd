/*
 * Converts between binary PPM (P6) bytes and bitmaps, in memory and on disk. The file functions
 * wrap the in-memory ones and put the path into the error text. Reading checks the header and the
 * data's length before it creates a bitmap, and hands the result over only when complete: on
 * failure the caller's image is unchanged and error says why.
 */
#include "Ppm.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace lupix::render {

namespace {

// A fixed set of blanks, so the result does not depend on the locale as std::isspace does.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one header number after blanks and '#' comments; false when there is none.
bool ReadHeaderNumber(std::string_view bytes, std::size_t& at, long& value)
{
    while (at < bytes.size()) {
        if (IsSpace(bytes[at])) {
            ++at;
        } else if (bytes[at] == '#') {
            // Stops at the line break itself, which the next round skips as a blank.
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        } else {
            break;
        }
    }
    // A digit must come first, so a sign such as in "-5" is refused.
    if (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9')
        return false;
    value = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
        value = value * 10 + (bytes[at] - '0');
        // Checked after every digit, so value never passes 10,000,009 and cannot overflow a long,
        // however many digits follow.
        if (value > 1000000)
            return false;
        ++at;
    }
    // Leaves at on the first byte after the number, where ReadPpm looks for the closing blank.
    return true;
}

} // namespace

bool ReadPpm(std::string_view bytes, raster::Bitmap& image, std::string& error)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') {
        error = "not a binary PPM image (it must start with P6)";
        return false;
    }
    std::size_t at = 2;
    long width = 0;
    long height = 0;
    long maxval = 0;
    if (!ReadHeaderNumber(bytes, at, width) || !ReadHeaderNumber(bytes, at, height)
        || !ReadHeaderNumber(bytes, at, maxval)) {
        error = "the PPM header is incomplete or holds a number out of range";
        return false;
    }
    // Checked while still long, so the casts to int below lose nothing.
    if (width < 1 || height < 1 || width > raster::Bitmap::kMaxDimension || height > raster::Bitmap::kMaxDimension) {
        error = "the PPM size " + std::to_string(width) + " x " + std::to_string(height) + " is not supported";
        return false;
    }
    if (maxval != 255) {
        error = "the PPM maxval is " + std::to_string(maxval) + "; only 255 is supported";
        return false;
    }
    // Exactly one blank is taken. Skipping more would eat pixel data, as a sample of 10 or 32
    // looks like a blank.
    if (at >= bytes.size() || !IsSpace(bytes[at])) {
        error = "the PPM header does not end with a blank";
        return false;
    }
    ++at;
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    // The subtraction cannot wrap, as at is at most the size here. Bytes beyond the needed ones
    // are ignored: 2 x 3 pixels take 18.
    if (bytes.size() - at < needed) {
        error = "the PPM data is cut short: " + std::to_string(bytes.size() - at) + " of " + std::to_string(needed)
            + " bytes";
        return false;
    }
    try {
        raster::Bitmap result(static_cast<int>(width), static_cast<int>(height), raster::PixelFormat::Bgrx32);
        const char* data = bytes.data() + at;
        for (int y = 0; y < result.Height(); ++y) {
            std::uint8_t* pixel = result.ScanLine(y);
            for (int x = 0; x < result.Width(); ++x, pixel += 4, data += 3) {
                // PPM stores red first, the bitmap blue first: bytes 10, 20, 30 become 30, 20, 10,
                // 255.
                pixel[0] = static_cast<std::uint8_t>(data[2]);
                pixel[1] = static_cast<std::uint8_t>(data[1]);
                pixel[2] = static_cast<std::uint8_t>(data[0]);
                pixel[3] = 0xFF;
            }
        }
        image = std::move(result);
    } catch (const std::exception& e) {
        error = std::string("the image cannot be held: ") + e.what();
        return false;
    }
    return true;
}

bool ReadPpmFile(const std::string& path, raster::Bitmap& image, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
        error = "cannot read " + path;
        return false;
    }
    // An empty file also ends here, refused for its missing P6.
    if (!ReadPpm(contents.str(), image, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string EncodePpm(const raster::Bitmap& image)
{
    // A single line break follows 255, the one blank ReadPpm expects before the pixels.
    std::string out = "P6\n" + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n255\n";
    out.reserve(out.size() + static_cast<std::size_t>(image.Width()) * image.Height() * 3);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            // Reads colours through PixelColor, so the bitmap's byte layout does not matter here.
            const raster::ColorRef c = image.PixelColor(x, y);
            out += static_cast<char>(c.red);
            out += static_cast<char>(c.green);
            out += static_cast<char>(c.blue);
        }
    return out;
}

bool WritePpmFile(const std::string& path, const raster::Bitmap& image, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = EncodePpm(image);
    // The flush brings out a late failure, such as a full disk, while it can still be reported; in
    // the destructor it would be lost.
    if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace lupix::render
