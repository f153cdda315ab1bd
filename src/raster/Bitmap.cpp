/*
 * Creates, copies and converts bitmaps and reads and writes their colour tables. Pixels are always
 * reached through data_, which points either into pixels_ or at memory the caller owns, so each
 * step that replaces the storage must set data_ again. Format conversion builds a second bitmap
 * and moves it over the first.
 */
#include "Bitmap.h"

#include "PixelSpan.h"

#include <cassert>
#include <stdexcept>
#include <string>

namespace lupix::raster {

namespace {

std::vector<RgbQuad> GreyRamp()
{
    std::vector<RgbQuad> table(kMaxColorTableEntries);
    for (int i = 0; i < kMaxColorTableEntries; ++i) {
        auto v = static_cast<std::uint8_t>(i);
        table[static_cast<std::size_t>(i)] = { v, v, v, 0 };
    }
    return table;
}

// Rounds the row up to a multiple of 4 bytes. Five Bgr24 pixels take 15 bytes; 15 + 3 = 18, and
// clearing the low two bits gives 16.
std::size_t PaddedRowBytes(int width, PixelFormat format)
{
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(BytesPerPixel(format));
    return (bytes + 3) & ~std::size_t { 3 };
}

} // namespace

Bitmap::Bitmap(int width, int height, PixelFormat format, RowOrder order)
    : width_(width)
    , height_(height)
    , format_(format)
    , order_(order)
{
    // Negative sizes must be refused before the row length is computed, because the cast to size_t
    // would turn them into huge values.
    if (width < 0 || height < 0)
        throw std::invalid_argument(
            "bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is negative");
    if (width > kMaxDimension || height > kMaxDimension)
        throw std::length_error(
            "bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
    rowBytes_ = PaddedRowBytes(width, format);
    // The limits on each side are not enough: 65535 x 65535 passes them, yet even at one byte per
    // pixel it needs about 4 GiB.
    if (rowBytes_ * static_cast<std::size_t>(height) > kMaxBytes)
        throw std::length_error("bitmap size " + std::to_string(width) + " x " + std::to_string(height)
            + " needs more memory than a bitmap may take");
    pixels_.assign(rowBytes_ * static_cast<std::size_t>(height), 0);
    data_ = pixels_.data();
    if (format == PixelFormat::Indexed8)
        colorTable_ = GreyRamp();
}

Bitmap Bitmap::OverMemory(int width, int height, PixelFormat format, std::uint8_t* memory, std::size_t size)
{
    // An empty bitmap of the size checks the size and gives the row length and colour table.
    Bitmap bitmap(width, height > 0 ? 1 : height, format);
    // The constructor saw at most one row, so the full height is checked here against both limits.
    // A negative height was passed on unchanged and has already thrown there.
    const std::size_t needed = bitmap.rowBytes_ * static_cast<std::size_t>(height);
    if (height > kMaxDimension || needed > kMaxBytes)
        throw std::length_error(
            "bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
    if (memory == nullptr || size < needed)
        throw std::invalid_argument("memory of " + std::to_string(size) + " bytes cannot hold a bitmap of "
            + std::to_string(width) + " x " + std::to_string(height));
    bitmap.height_ = height;
    // The single row used for the checks is released, and data_ moves to the caller's memory,
    // whose contents are left as they are.
    bitmap.pixels_ = {};
    bitmap.data_ = memory;
    return bitmap;
}

Bitmap Bitmap::Clone() const
{
    Bitmap copy;
    copy.Assign(*this);
    return copy;
}

void Bitmap::Assign(const Bitmap& other)
{
    // Assigning a vector from a range of its own elements is not allowed, so copying onto itself
    // must stop here.
    if (this == &other)
        return;
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    order_ = other.order_;
    rowBytes_ = other.rowBytes_;
    // Copies from data_ rather than pixels_, which is empty when the other bitmap lies over
    // foreign memory. The assignment may reallocate, so data_ is set only afterwards.
    pixels_.assign(other.data_, other.data_ + rowBytes_ * static_cast<std::size_t>(height_));
    data_ = pixels_.data();
    colorTable_ = other.colorTable_;
}

ColorRef Bitmap::PixelColor(int x, int y) const
{
    assert(Bounds().Contains({ x, y }));
    return detail::ReadColor(
        ScanLine(y) + static_cast<std::ptrdiff_t>(x) * BytesPerPixel(format_), detail::SourceOf(*this));
}

void Bitmap::SetPixelFormat(PixelFormat format)
{
    if (format == format_)
        return;
    // The new bitmap owns its pixels, so after a real change of format a bitmap made by OverMemory
    // no longer refers to that memory.
    Bitmap converted(width_, height_, format, order_);
    if (format == PixelFormat::Indexed8 && !colorTable_.empty())
        converted.colorTable_ = colorTable_;
    for (int y = 0; y < height_; ++y)
        detail::ConvertSpan(ScanLine(y), detail::SourceOf(*this), converted.ScanLine(y), detail::SourceOf(converted),
            width_, detail::Inversion::None);
    *this = std::move(converted);
}

// The largest possible distance is 3 * 255 * 255 = 195075, so int is wide enough and the first
// entry always replaces the starting value. An exact match ends the search.
std::uint8_t NearestColorIndex(const std::vector<RgbQuad>& table, ColorRef color)
{
    std::uint8_t best = 0;
    int bestDistance = INT32_MAX;
    // Entries past 256 are ignored because their index would not fit in the returned byte.
    for (std::size_t i = 0; i < table.size() && i < kMaxColorTableEntries; ++i) {
        int dr = table[i].red - color.red;
        int dg = table[i].green - color.green;
        int db = table[i].blue - color.blue;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint8_t>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

int GetDIBColorTable(const Bitmap& bitmap, int start, int count, RgbQuad* out)
{
    const auto& table = bitmap.ColorTable();
    if (bitmap.Format() != PixelFormat::Indexed8 || start < 0 || count <= 0
        || static_cast<std::size_t>(start) >= table.size())
        return 0;
    // The count is cut to what the table holds: from entry 250 of 256, a request for 10 reads 6.
    // The caller's array needs room for that many.
    int available = static_cast<int>(table.size()) - start;
    int read = count < available ? count : available;
    for (int i = 0; i < read; ++i)
        out[i] = table[static_cast<std::size_t>(start + i)];
    return read;
}

int SetDIBColorTable(Bitmap& bitmap, int start, int count, const RgbQuad* entries)
{
    if (bitmap.Format() != PixelFormat::Indexed8 || start < 0 || count <= 0 || start >= kMaxColorTableEntries)
        return 0;
    // Comparing with the room left, rather than adding start and count, keeps a very large count
    // from overflowing.
    int written = count < kMaxColorTableEntries - start ? count : kMaxColorTableEntries - start;
    auto& table = bitmap.MutableColorTable();
    // The table never shrinks here; entries between its old end and start become black.
    if (table.size() < static_cast<std::size_t>(start + written))
        table.resize(static_cast<std::size_t>(start + written));
    for (int i = 0; i < written; ++i)
        table[static_cast<std::size_t>(start + i)] = entries[i];
    return written;
}

} // namespace lupix::raster
