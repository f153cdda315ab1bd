#pragma once

#include "raster/Gdi.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

// Small pictures for tests: a region or a bitmap drawn as rows of characters, so that a
// failing comparison shows which pixel is wrong.
namespace testing_support {

// '#' inside the region, '.' outside, for the pixels of area; rows end with '\n'.
inline std::string Picture(const lupix::raster::Region& region, const lupix::raster::Rect& area)
{
    std::string out;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            out += region.Contains({ x, y }) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// One character per pixel, chosen from the pixel's colour.
inline std::string Picture(
    const lupix::raster::Bitmap& bitmap, const std::function<char(lupix::raster::ColorRef)>& symbol)
{
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            out += symbol(bitmap.PixelColor(x, y));
        out += '\n';
    }
    return out;
}

// '#' for black, '.' for white, '?' for anything else.
inline std::string BlackWhitePicture(const lupix::raster::Bitmap& bitmap)
{
    return Picture(bitmap, [](lupix::raster::ColorRef c) {
        if (c == lupix::raster::ColorRef { 0, 0, 0 })
            return '#';
        if (c == lupix::raster::ColorRef { 255, 255, 255 })
            return '.';
        return '?';
    });
}

// A bitmap whose every pixel has a colour of its own that encodes its position:
// red = x, green = y, blue = a fixed tag.
inline lupix::raster::Bitmap PositionBitmap(int width, int height,
    lupix::raster::PixelFormat format = lupix::raster::PixelFormat::Bgr24,
    lupix::raster::RowOrder order = lupix::raster::RowOrder::TopDown, std::uint8_t tag = 7)
{
    lupix::raster::Bitmap bitmap(width, height, format, order);
    const int bytes = lupix::raster::BytesPerPixel(format);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = row + x * bytes;
            if (format == lupix::raster::PixelFormat::Indexed8) {
                pixel[0] = static_cast<std::uint8_t>(x + 16 * y);
                continue;
            }
            pixel[0] = tag;
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = static_cast<std::uint8_t>(x);
            if (bytes == 4)
                pixel[3] = 0xFF;
        }
    }
    return bitmap;
}

inline lupix::raster::Bitmap FilledBitmap(int width, int height, lupix::raster::ColorRef color,
    lupix::raster::PixelFormat format = lupix::raster::PixelFormat::Bgr24,
    lupix::raster::RowOrder order = lupix::raster::RowOrder::TopDown)
{
    lupix::raster::Bitmap bitmap(width, height, format, order);
    lupix::raster::Surface surface(bitmap);
    lupix::raster::FillRect(surface, bitmap.Bounds(), { lupix::raster::Brush::Style::Solid, color });
    return bitmap;
}

// Fills the padding bytes after each row's last pixel with a guard value.
inline void SetPaddingGuards(lupix::raster::Bitmap& bitmap, std::uint8_t guard = 0xA5)
{
    const std::size_t used = static_cast<std::size_t>(bitmap.Width()) * lupix::raster::BytesPerPixel(bitmap.Format());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (std::size_t i = used; i < bitmap.RowBytes(); ++i)
            bitmap.ScanLine(y)[i] = guard;
}

inline bool PaddingGuardsIntact(const lupix::raster::Bitmap& bitmap, std::uint8_t guard = 0xA5)
{
    const std::size_t used = static_cast<std::size_t>(bitmap.Width()) * lupix::raster::BytesPerPixel(bitmap.Format());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (std::size_t i = used; i < bitmap.RowBytes(); ++i)
            if (bitmap.ScanLine(y)[i] != guard)
                return false;
    return true;
}

inline bool SamePixels(const lupix::raster::Bitmap& a, const lupix::raster::Bitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format())
        return false;
    const std::size_t used = static_cast<std::size_t>(a.Width()) * lupix::raster::BytesPerPixel(a.Format());
    if (used == 0)
        return true;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), used) != 0)
            return false;
    return true;
}

} // namespace testing_support
