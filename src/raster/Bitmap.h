#pragma once

#include "Color.h"
#include "Geometry.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lupix::raster {

enum class PixelFormat {
    Indexed8, // one byte per pixel, an index into the colour table
    Bgr24, // blue, green, red
    Bgrx32, // blue, green, red and an unused byte: the screen's own pixels
};

constexpr int BytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::Indexed8 ? 1 : format == PixelFormat::Bgr24 ? 3 : 4;
}

// Whether row 0 lies first in memory (top-down) or last (bottom-up, the classic DIB layout).
enum class RowOrder { TopDown, BottomUp };

constexpr int kMaxColorTableEntries = 256;

// A device-independent bitmap: width x height pixels in one format, each row padded to a
// multiple of 4 bytes. It owns its pixels; it moves freely and is copied only through
// Clone() or Assign(), so that a screen-sized copy is visible where it happens.
//
// ScanLine(y) gives the first byte of row y. Stride() is ScanLine(1) - ScanLine(0): negative
// for bottom-up storage, so code that walks rows by address must use it rather than the
// padded row length.
//
// An 8-bit bitmap has a colour table of up to 256 entries; it starts as a grey ramp (entry i
// is (i, i, i)), so that index 0 is black and 255 is white. New pixels are all bytes zero:
// black in every format.
class Bitmap {
public:
    // Largest width or height accepted; larger requests throw std::length_error, as a
    // bitmap that cannot be created does.
    static constexpr int kMaxDimension = 65535;
    // Largest pixel storage accepted (1 GiB); larger requests throw std::length_error.
    static constexpr std::size_t kMaxBytes = std::size_t { 1 } << 30;

    Bitmap() = default;
    // Throws std::invalid_argument for a negative size and std::length_error for one past
    // kMaxDimension.
    Bitmap(int width, int height, PixelFormat format = PixelFormat::Bgr24, RowOrder order = RowOrder::TopDown);

    // A top-down bitmap whose pixels live in memory that someone else owns, for example a
    // shared-memory segment that the display server reads: drawing on it needs no copy. The
    // memory must hold Height() padded rows and outlive the bitmap; Clone() and Assign() give
    // ordinary bitmaps that own their pixels. Throws as the constructor does, and
    // std::invalid_argument when the memory is too small.
    static Bitmap OverMemory(int width, int height, PixelFormat format, std::uint8_t* memory, std::size_t size);

    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    Bitmap Clone() const;
    // This bitmap becomes a copy of the other: size, format, row order, pixels and colour table.
    void Assign(const Bitmap& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rect Bounds() const { return { 0, 0, width_, height_ }; }
    PixelFormat Format() const { return format_; }
    RowOrder Order() const { return order_; }
    // Bytes of one row including padding: always a multiple of 4.
    std::size_t RowBytes() const { return rowBytes_; }
    std::ptrdiff_t Stride() const
    {
        return order_ == RowOrder::TopDown ? static_cast<std::ptrdiff_t>(rowBytes_)
                                           : -static_cast<std::ptrdiff_t>(rowBytes_);
    }

    // Row y must lie in [0, Height()).
    std::uint8_t* ScanLine(int y)
    {
        assert(y >= 0 && y < height_);
        const int storedRow = order_ == RowOrder::TopDown ? y : height_ - 1 - y;
        return data_ + static_cast<std::size_t>(storedRow) * rowBytes_;
    }
    const std::uint8_t* ScanLine(int y) const { return const_cast<Bitmap*>(this)->ScanLine(y); }

    // Changes the format, converting every pixel: to 8-bit through the nearest entry of the
    // colour table, from 8-bit through the table. Same format: nothing happens.
    void SetPixelFormat(PixelFormat format);

    const std::vector<RgbQuad>& ColorTable() const { return colorTable_; }
    std::vector<RgbQuad>& MutableColorTable() { return colorTable_; }

    // The colour of pixel (x, y), which must lie inside the bitmap.
    ColorRef PixelColor(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Bgr24;
    RowOrder order_ = RowOrder::TopDown;
    std::size_t rowBytes_ = 0;
    std::vector<std::uint8_t> pixels_; // empty for a bitmap over memory it does not own
    std::uint8_t* data_ = nullptr; // pixels_.data() or the memory of OverMemory
    std::vector<RgbQuad> colorTable_;
};

// Index of the colour table entry nearest to a colour (squared distance; the lowest index
// wins a tie). An empty table gives 0.
std::uint8_t NearestColorIndex(const std::vector<RgbQuad>& table, ColorRef color);

// Reads count colour table entries from entry start into out; returns how many were read
// (0 for a bitmap without a colour table).
int GetDIBColorTable(const Bitmap& bitmap, int start, int count, RgbQuad* out);
// Writes count entries from entry start, growing the table up to 256 entries; returns how
// many were written (0 for a bitmap that is not 8-bit).
int SetDIBColorTable(Bitmap& bitmap, int start, int count, const RgbQuad* entries);

} // namespace lupix::raster
