#include "OutputComposition.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace wayland {

namespace {

// Where a format keeps its colours: for 8-bit channels the byte of each in a pixel, for the
// 10-bit ones the shift of each in a little-endian word.
struct Layout {
    int bytesPerPixel = 4;
    bool tenBit = false;
    int blue = 0;
    int green = 1;
    int red = 2;
};

std::optional<Layout> LayoutOf(std::uint32_t format)
{
    switch (static_cast<ShmFormat>(format)) {
    case ShmFormat::Xrgb8888:
    case ShmFormat::Argb8888:
        return Layout { 4, false, 0, 1, 2 };
    case ShmFormat::Xbgr8888:
    case ShmFormat::Abgr8888:
        return Layout { 4, false, 2, 1, 0 };
    case ShmFormat::Rgbx8888:
    case ShmFormat::Rgba8888:
        return Layout { 4, false, 1, 2, 3 };
    case ShmFormat::Bgrx8888:
    case ShmFormat::Bgra8888:
        return Layout { 4, false, 3, 2, 1 };
    case ShmFormat::Rgb888:
        return Layout { 3, false, 0, 1, 2 };
    case ShmFormat::Bgr888:
        return Layout { 3, false, 2, 1, 0 };
    case ShmFormat::Xrgb2101010:
    case ShmFormat::Argb2101010:
        return Layout { 4, true, 0, 10, 20 };
    case ShmFormat::Xbgr2101010:
    case ShmFormat::Abgr2101010:
        return Layout { 4, true, 20, 10, 0 };
    }
    return std::nullopt;
}

using Colour = std::array<int, 3>; // blue, green, red

Colour ReadPixel(const Layout& layout, const std::uint8_t* pixel)
{
    if (!layout.tenBit)
        return { pixel[layout.blue], pixel[layout.green], pixel[layout.red] };
    std::uint32_t word = 0;
    std::memcpy(&word, pixel, sizeof word);
    // The top 8 of each channel's 10 bits.
    return { static_cast<int>((word >> (layout.blue + 2)) & 0xff),
        static_cast<int>((word >> (layout.green + 2)) & 0xff), static_cast<int>((word >> (layout.red + 2)) & 0xff) };
}

bool TurnsQuarter(std::uint32_t transform) { return (transform & 1) != 0; }

// The buffer's pixel that shows at (x, y) of the output as the user sees it (`width` x `height`,
// the buffer turned back).
gdi::Point BufferPixel(std::uint32_t transform, int x, int y, int width, int height)
{
    switch (transform) {
    case 1:
        return { y, width - 1 - x };
    case 2:
        return { width - 1 - x, height - 1 - y };
    case 3:
        return { height - 1 - y, x };
    case 4:
        return { width - 1 - x, y };
    case 5:
        return { y, x };
    case 6:
        return { x, height - 1 - y };
    case 7:
        return { height - 1 - y, width - 1 - x };
    default:
        return { x, y };
    }
}

class Reader {
public:
    Reader(const OutputPicture& picture, const Layout& layout)
        : picture_(picture)
        , layout_(layout)
    {
    }
    const std::uint8_t* Row(int y) const
    {
        const int stored = picture_.yInverted ? picture_.height - 1 - y : y;
        return picture_.pixels + static_cast<std::ptrdiff_t>(stored) * picture_.stride;
    }
    Colour At(gdi::Point pixel) const { return ReadPixel(layout_, Row(pixel.y) + pixel.x * layout_.bytesPerPixel); }

private:
    const OutputPicture& picture_;
    const Layout& layout_;
};

// The buffer at its place's size and upright: rows copied, or converted pixel by pixel where the
// format is another.
void CopyRows(const OutputPicture& picture, const Layout& layout, gdi::Bitmap& screen, gdi::Point at)
{
    const Reader reader(picture, layout);
    const bool screenLayout = layout.bytesPerPixel == 4 && !layout.tenBit && layout.blue == 0 && layout.green == 1;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = reader.Row(y);
        std::uint8_t* target = screen.ScanLine(at.y + y) + static_cast<std::ptrdiff_t>(at.x) * 4;
        if (screenLayout) {
            std::memcpy(target, source, static_cast<std::size_t>(picture.width) * 4);
            continue;
        }
        for (int x = 0; x < picture.width; ++x) {
            const Colour colour = ReadPixel(layout, source + x * layout.bytesPerPixel);
            target[4 * x] = static_cast<std::uint8_t>(colour[0]);
            target[4 * x + 1] = static_cast<std::uint8_t>(colour[1]);
            target[4 * x + 2] = static_cast<std::uint8_t>(colour[2]);
        }
    }
}

// The span of the upright picture's `size` pixels that falls on pixel `i` of `placed` ones: its
// first and one past its last; at least one pixel.
std::pair<int, int> Footprint(int i, int placed, int size)
{
    const int first = static_cast<int>(std::int64_t { i } * size / placed);
    const int last = static_cast<int>(std::int64_t { i + 1 } * size / placed);
    return { first, std::max(first + 1, last) };
}

// Turned, resized or both: each screen pixel is the average of the upright picture's pixels
// that fall on it (one at least, so a smaller picture is enlarged by repeating its pixels).
void Resample(const OutputPicture& picture, const Layout& layout, gdi::Bitmap& screen, gdi::Point at)
{
    const Reader reader(picture, layout);
    const int uprightWidth = TurnsQuarter(picture.transform) ? picture.height : picture.width;
    const int uprightHeight = TurnsQuarter(picture.transform) ? picture.width : picture.height;
    const int placedWidth = static_cast<int>(picture.place.Width());
    const int placedHeight = static_cast<int>(picture.place.Height());
    for (int y = 0; y < placedHeight; ++y) {
        const auto [top, bottom] = Footprint(y, placedHeight, uprightHeight);
        std::uint8_t* target = screen.ScanLine(at.y + y) + static_cast<std::ptrdiff_t>(at.x) * 4;
        for (int x = 0; x < placedWidth; ++x) {
            const auto [left, right] = Footprint(x, placedWidth, uprightWidth);
            Colour sum {};
            for (int v = top; v < bottom; ++v)
                for (int u = left; u < right; ++u) {
                    const Colour colour = reader.At(BufferPixel(picture.transform, u, v, uprightWidth, uprightHeight));
                    for (int c = 0; c < 3; ++c)
                        sum[c] += colour[c];
                }
            const int count = (bottom - top) * (right - left);
            for (int c = 0; c < 3; ++c)
                target[4 * x + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

} // namespace

bool Readable(std::uint32_t format) { return LayoutOf(format).has_value(); }

int BytesPerPixel(std::uint32_t format)
{
    const std::optional<Layout> layout = LayoutOf(format);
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

gdi::Bitmap ComposeScreen(std::span<const OutputPicture> outputs)
{
    if (outputs.empty())
        throw std::invalid_argument("there is no output to compose");
    gdi::Rect area = outputs.front().place;
    for (const OutputPicture& output : outputs) {
        if (output.place.IsEmpty() || output.width <= 0 || output.height <= 0)
            throw std::invalid_argument("an output has no pixels");
        if (!Readable(output.format))
            throw std::invalid_argument("an output's pixel format is unknown");
        area = { std::min(area.left, output.place.left), std::min(area.top, output.place.top),
            std::max(area.right, output.place.right), std::max(area.bottom, output.place.bottom) };
    }
    gdi::Bitmap screen(static_cast<int>(area.Width()), static_cast<int>(area.Height()), gdi::PixelFormat::Bgrx32);
    for (const OutputPicture& output : outputs) {
        const Layout layout = *LayoutOf(output.format);
        const gdi::Point at { output.place.left - area.left, output.place.top - area.top };
        if (output.transform == 0 && output.width == output.place.Width() && output.height == output.place.Height())
            CopyRows(output, layout, screen, at);
        else
            Resample(output, layout, screen, at);
    }
    return screen;
}

} // namespace wayland
