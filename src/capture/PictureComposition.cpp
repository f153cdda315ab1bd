#include "PictureComposition.h"

#include "PixelLayout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lupix::capture {

namespace {

// How each readable wl_shm format lays out its pixels (the formats are little-endian words, so
// Xrgb8888's bytes come blue first).
std::optional<PixelLayout> LayoutOf(std::uint32_t format)
{
    switch (static_cast<ShmFormat>(format)) {
    case ShmFormat::Xrgb8888:
    case ShmFormat::Argb8888:
        return kBGRx;
    case ShmFormat::Xbgr8888:
    case ShmFormat::Abgr8888:
        return kRGBx;
    case ShmFormat::Rgbx8888:
    case ShmFormat::Rgba8888:
        return kxBGR;
    case ShmFormat::Bgrx8888:
    case ShmFormat::Bgra8888:
        return kxRGB;
    case ShmFormat::Rgb888:
        return kBGR;
    case ShmFormat::Bgr888:
        return kRGB;
    case ShmFormat::Xrgb2101010:
    case ShmFormat::Argb2101010:
        return kxRGB2101010;
    case ShmFormat::Xbgr2101010:
    case ShmFormat::Abgr2101010:
        return kxBGR2101010;
    }
    return std::nullopt;
}

// Where the upright picture's pixel (u, v) lies in the buffer's memory: the byte of (0, 0), and
// the steps from one pixel to the next along u and along v. The output's transform turned the
// screen's view into the buffer (a flip first), and inverted rows come bottom first.
struct Walk {
    const std::uint8_t* origin;
    std::ptrdiff_t stepU;
    std::ptrdiff_t stepV;

    const std::uint8_t* At(int u, int v) const { return origin + u * stepU + v * stepV; }
};

Walk WalkOf(const OutputPicture& picture, const PixelLayout& layout)
{
    // The buffer pixel (column, row) of upright (0, 0), and the buffer's steps along u and v.
    const int lastColumn = picture.width - 1;
    const int lastRow = picture.height - 1;
    struct Turn {
        int column, row, columnPerU, rowPerU, columnPerV, rowPerV;
    };
    Turn turn {};
    switch (picture.transform) {
    case 1: // a quarter counter-clockwise
        turn = { 0, lastRow, 0, -1, 1, 0 };
        break;
    case 2:
        turn = { lastColumn, lastRow, -1, 0, 0, -1 };
        break;
    case 3:
        turn = { lastColumn, 0, 0, 1, -1, 0 };
        break;
    case 4: // flipped around the vertical axis
        turn = { lastColumn, 0, -1, 0, 0, 1 };
        break;
    case 5:
        turn = { 0, 0, 0, 1, 1, 0 };
        break;
    case 6:
        turn = { 0, lastRow, 1, 0, 0, -1 };
        break;
    case 7:
        turn = { lastColumn, lastRow, 0, -1, -1, 0 };
        break;
    default:
        turn = { 0, 0, 1, 0, 0, 1 };
        break;
    }
    const std::ptrdiff_t pixel = layout.bytesPerPixel;
    const std::ptrdiff_t row = picture.yInverted ? -std::ptrdiff_t { picture.stride } : picture.stride;
    const std::uint8_t* firstRow
        = picture.pixels + (picture.yInverted ? std::ptrdiff_t { lastRow } * picture.stride : 0);
    return { firstRow + turn.column * pixel + turn.row * row, turn.columnPerU * pixel + turn.rowPerU * row,
        turn.columnPerV * pixel + turn.rowPerV * row };
}

// The buffer at its place's size and upright: rows copied, or converted pixel by pixel where the
// format is another.
void CopyRows(const OutputPicture& picture, const PixelLayout& layout, raster::Bitmap& screen, raster::Point at)
{
    const Walk walk = WalkOf(picture, layout);
    const bool screenLayout = layout.IsScreenLayout();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = walk.At(0, y);
        std::uint8_t* target = screen.ScanLine(at.y + y) + static_cast<std::ptrdiff_t>(at.x) * 4;
        if (screenLayout) {
            std::memcpy(target, source, static_cast<std::size_t>(picture.width) * 4);
            continue;
        }
        for (int x = 0; x < picture.width; ++x) {
            const Colour colour = ReadPixel(layout, source + x * layout.bytesPerPixel);
            std::memcpy(target + 4 * x, colour.data(), colour.size());
        }
    }
}

// For each of `placed` pixels, the span of the upright picture's `size` pixels that falls on it:
// its first and one past its last; at least one pixel.
std::vector<std::pair<int, int>> Footprints(int placed, int size)
{
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(placed));
    for (int i = 0; i < placed; ++i) {
        const int first = static_cast<int>(std::int64_t { i } * size / placed);
        const int last = static_cast<int>(std::int64_t { i + 1 } * size / placed);
        spans[static_cast<std::size_t>(i)] = { first, std::max(first + 1, last) };
    }
    return spans;
}

// Turned, resized or both: each screen pixel is the average of the upright picture's pixels
// that fall on it (one at least, so a smaller picture is enlarged by repeating its pixels).
// Square tiles of the screen at a time, so that a turned buffer is read a few cache lines at once.
void Resample(const OutputPicture& picture, const PixelLayout& layout, raster::Bitmap& screen, raster::Point at)
{
    constexpr int kTile = 32;
    const Walk walk = WalkOf(picture, layout);
    const bool quarter = (picture.transform & 1) != 0;
    const int placedWidth = static_cast<int>(picture.place.Width());
    const int placedHeight = static_cast<int>(picture.place.Height());
    const std::vector<std::pair<int, int>> columns = Footprints(placedWidth, quarter ? picture.height : picture.width);
    const std::vector<std::pair<int, int>> rows = Footprints(placedHeight, quarter ? picture.width : picture.height);
    for (int tileTop = 0; tileTop < placedHeight; tileTop += kTile)
        for (int tileLeft = 0; tileLeft < placedWidth; tileLeft += kTile)
            for (int y = tileTop; y < std::min(tileTop + kTile, placedHeight); ++y) {
                const auto [top, bottom] = rows[static_cast<std::size_t>(y)];
                std::uint8_t* target = screen.ScanLine(at.y + y) + static_cast<std::ptrdiff_t>(at.x) * 4;
                for (int x = tileLeft; x < std::min(tileLeft + kTile, placedWidth); ++x) {
                    const auto [left, right] = columns[static_cast<std::size_t>(x)];
                    std::uint8_t* pixel = target + 4 * x;
                    const int count = (bottom - top) * (right - left);
                    if (count == 1) {
                        // Turned alone: no average.
                        const Colour colour = ReadPixel(layout, walk.At(left, top));
                        std::memcpy(pixel, colour.data(), colour.size());
                        continue;
                    }
                    std::array<int, 3> sum {};
                    for (int v = top; v < bottom; ++v)
                        for (int u = left; u < right; ++u) {
                            const Colour colour = ReadPixel(layout, walk.At(u, v));
                            for (int c = 0; c < 3; ++c)
                                sum[c] += colour[c];
                        }
                    // Four pixels, at a scale of 2, make a shift of the division.
                    for (int c = 0; c < 3; ++c)
                        pixel[c]
                            = static_cast<std::uint8_t>(count == 4 ? (sum[c] + 2) >> 2 : (sum[c] + count / 2) / count);
                }
            }
}

} // namespace

bool Readable(std::uint32_t format) { return LayoutOf(format).has_value(); }

int BytesPerPixel(std::uint32_t format)
{
    const std::optional<PixelLayout> layout = LayoutOf(format);
    return layout ? layout->bytesPerPixel : 0;
}

int Preference(std::uint32_t format)
{
    switch (static_cast<ShmFormat>(format)) {
    case ShmFormat::Xrgb8888:
        return 0;
    case ShmFormat::Argb8888:
        return 1;
    default:
        return Readable(format) ? 2 : 3;
    }
}

raster::Bitmap ComposeScreen(std::span<const OutputPicture> outputs)
{
    if (outputs.empty())
        throw std::invalid_argument("there is no output to compose");
    raster::Rect area = outputs.front().place;
    for (const OutputPicture& output : outputs) {
        if (output.place.IsEmpty() || output.width <= 0 || output.height <= 0)
            throw std::invalid_argument("an output has no pixels");
        if (!Readable(output.format))
            throw std::invalid_argument("an output's pixel format is unknown");
        area = { std::min(area.left, output.place.left), std::min(area.top, output.place.top),
            std::max(area.right, output.place.right), std::max(area.bottom, output.place.bottom) };
    }
    raster::Bitmap screen(static_cast<int>(area.Width()), static_cast<int>(area.Height()), raster::PixelFormat::Bgrx32);
    for (const OutputPicture& output : outputs) {
        const PixelLayout layout = *LayoutOf(output.format);
        const raster::Point at { output.place.left - area.left, output.place.top - area.top };
        if (output.transform == 0 && output.width == output.place.Width() && output.height == output.place.Height())
            CopyRows(output, layout, screen, at);
        else
            Resample(output, layout, screen, at);
    }
    return screen;
}

} // namespace lupix::capture
