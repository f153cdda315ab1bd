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
inline std::string Picture(const gdi::Region& region, const gdi::Rect& area)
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
inline std::string Picture(const gdi::Bitmap& bitmap, const std::function<char(gdi::ColorRef)>& symbol)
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
inline std::string BlackWhitePicture(const gdi::Bitmap& bitmap)
{
    return Picture(bitmap, [](gdi::ColorRef c) {
        if (c == gdi::ColorRef { 0, 0, 0 })
            return '#';
        if (c == gdi::ColorRef { 255, 255, 255 })
            return '.';
        return '?';
    });
}

// A bitmap whose every pixel has a colour of its own that encodes its position:
// red = x, green = y, blue = a fixed tag.
inline gdi::Bitmap PositionBitmap(int width, int height, gdi::PixelFormat format = gdi::PixelFormat::Bgr24,
    gdi::RowOrder order = gdi::RowOrder::TopDown, std::uint8_t tag = 7)
{
    gdi::Bitmap bitmap(width, height, format, order);
    const int bytes = gdi::BytesPerPixel(format);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = row + x * bytes;
            if (format == gdi::PixelFormat::Indexed8) {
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

inline gdi::Bitmap FilledBitmap(int width, int height, gdi::ColorRef color,
    gdi::PixelFormat format = gdi::PixelFormat::Bgr24, gdi::RowOrder order = gdi::RowOrder::TopDown)
{
    gdi::Bitmap bitmap(width, height, format, order);
    gdi::Surface surface(bitmap);
    gdi::FillRect(surface, bitmap.Bounds(), { gdi::Brush::Style::Solid, color });
    return bitmap;
}

// Fills the padding bytes after each row's last pixel with a guard value.
inline void SetPaddingGuards(gdi::Bitmap& bitmap, std::uint8_t guard = 0xA5)
{
    const std::size_t used = static_cast<std::size_t>(bitmap.Width()) * gdi::BytesPerPixel(bitmap.Format());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (std::size_t i = used; i < bitmap.RowBytes(); ++i)
            bitmap.ScanLine(y)[i] = guard;
}

inline bool PaddingGuardsIntact(const gdi::Bitmap& bitmap, std::uint8_t guard = 0xA5)
{
    const std::size_t used = static_cast<std::size_t>(bitmap.Width()) * gdi::BytesPerPixel(bitmap.Format());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (std::size_t i = used; i < bitmap.RowBytes(); ++i)
            if (bitmap.ScanLine(y)[i] != guard)
                return false;
    return true;
}

inline bool SamePixels(const gdi::Bitmap& a, const gdi::Bitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format())
        return false;
    const std::size_t used = static_cast<std::size_t>(a.Width()) * gdi::BytesPerPixel(a.Format());
    if (used == 0)
        return true;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), used) != 0)
            return false;
    return true;
}

} // namespace testing_support
