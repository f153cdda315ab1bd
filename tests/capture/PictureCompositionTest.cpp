// The monitors' pictures laid out as one screen: places, scales, turns, row order and pixel
// formats, on buffers of a few pixels.
#include "capture/PictureComposition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace lupix::capture {
namespace {

constexpr std::uint32_t kXrgb = static_cast<std::uint32_t>(ShmFormat::Xrgb8888);

// A buffer in the screen's own format (blue, green, red, unused), with a row padding that the
// composition must skip.
struct Buffer {
    int width;
    int height;
    int stride;
    std::vector<std::uint8_t> bytes;

    Buffer(int w, int h, const std::vector<lupix::raster::ColorRef>& pixels)
        : width(w)
        , height(h)
        , stride(w * 4 + 8)
        , bytes(static_cast<std::size_t>(stride * h), 0xee)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const lupix::raster::ColorRef colour = pixels[static_cast<std::size_t>(y * w + x)];
                std::uint8_t* pixel = &bytes[static_cast<std::size_t>(y * stride + x * 4)];
                pixel[0] = colour.blue;
                pixel[1] = colour.green;
                pixel[2] = colour.red;
                pixel[3] = 0;
            }
    }
    OutputPicture At(lupix::raster::Rect place, std::uint32_t transform = 0, bool yInverted = false) const
    {
        return { bytes.data(), width, height, stride, kXrgb, yInverted, transform, place };
    }
};

lupix::raster::ColorRef Grey(int level)
{
    const auto value = static_cast<std::uint8_t>(level);
    return { value, value, value };
}

std::vector<lupix::raster::ColorRef> Pixels(const lupix::raster::Bitmap& bitmap)
{
    std::vector<lupix::raster::ColorRef> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.PixelColor(x, y));
    return pixels;
}

std::string Describe(const std::vector<lupix::raster::ColorRef>& pixels)
{
    std::string text;
    for (const lupix::raster::ColorRef& pixel : pixels)
        text += std::to_string(pixel.red) + "," + std::to_string(pixel.green) + "," + std::to_string(pixel.blue) + " ";
    return text;
}

// A picture (`width` x `height`, row by row) turned a quarter clockwise, and mirrored left to right.
std::vector<lupix::raster::ColorRef> TurnedClockwise(
    const std::vector<lupix::raster::ColorRef>& pixels, int& width, int& height)
{
    std::vector<lupix::raster::ColorRef> turned(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            turned[static_cast<std::size_t>(x * height + (height - 1 - y))]
                = pixels[static_cast<std::size_t>(y * width + x)];
    std::swap(width, height);
    return turned;
}
std::vector<lupix::raster::ColorRef> Mirrored(const std::vector<lupix::raster::ColorRef>& pixels, int width, int height)
{
    std::vector<lupix::raster::ColorRef> mirrored(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mirrored[static_cast<std::size_t>(y * width + x)]
                = pixels[static_cast<std::size_t>(y * width + width - 1 - x)];
    return mirrored;
}

TEST(OutputComposition, OneOutputAtItsOwnSizeIsItsPixelsRowByRowAndUpsideDownWhenInverted)
{
    const Buffer buffer(3, 2, { Grey(1), Grey(2), Grey(3), Grey(4), Grey(5), Grey(6) });
    EXPECT_EQ(Pixels(ComposeScreen(std::vector { buffer.At({ 0, 0, 3, 2 }) })),
        (std::vector { Grey(1), Grey(2), Grey(3), Grey(4), Grey(5), Grey(6) }));
    EXPECT_EQ(Pixels(ComposeScreen(std::vector { buffer.At({ 0, 0, 3, 2 }, 0, true) })),
        (std::vector { Grey(4), Grey(5), Grey(6), Grey(1), Grey(2), Grey(3) }));
}

// Each transform names what turned the screen's view into the buffer: the composition turns it
// back (a flip first undone last), here against turns and mirrors of the buffer's own picture.
TEST(OutputComposition, EveryTransformIsTurnedBackUpright)
{
    const std::vector<lupix::raster::ColorRef> pixels { Grey(1), Grey(2), Grey(3), Grey(4), Grey(5), Grey(6) };
    const Buffer buffer(3, 2, pixels);
    for (std::uint32_t transform = 0; transform < 8; ++transform) {
        int width = 3;
        int height = 2;
        std::vector<lupix::raster::ColorRef> upright = pixels;
        for (std::uint32_t turn = 0; turn < (transform & 3); ++turn)
            upright = TurnedClockwise(upright, width, height);
        if (transform >= 4)
            upright = Mirrored(upright, width, height);
        const lupix::raster::Bitmap screen
            = ComposeScreen(std::vector { buffer.At({ 0, 0, width, height }, transform) });
        EXPECT_EQ(Pixels(screen), upright) << "transform " << transform << ": " << Describe(Pixels(screen));
    }
    // Rows bottom first and a quarter turn: the rows are put right first, then turned.
    const lupix::raster::Bitmap invertedTurn = ComposeScreen(std::vector { buffer.At({ 0, 0, 2, 3 }, 1, true) });
    EXPECT_EQ(Pixels(invertedTurn), (std::vector { Grey(1), Grey(4), Grey(2), Grey(5), Grey(3), Grey(6) }));
}

TEST(OutputComposition, OutputsLieAtTheirPlacesFromTheTopLeftOneWithBlackBetween)
{
    const Buffer left(2, 1, { Grey(10), Grey(20) });
    const Buffer right(1, 2, { Grey(30), Grey(40) });
    // The layout starts left of and above (0, 0); a column between the two belongs to neither.
    const lupix::raster::Bitmap screen
        = ComposeScreen(std::vector { left.At({ -3, -1, -1, 0 }), right.At({ 0, -1, 1, 1 }) });
    ASSERT_EQ(screen.Width(), 4);
    ASSERT_EQ(screen.Height(), 2);
    EXPECT_EQ(
        Pixels(screen), (std::vector { Grey(10), Grey(20), Grey(0), Grey(30), Grey(0), Grey(0), Grey(0), Grey(40) }));
}

TEST(OutputComposition, ABufferOfAnotherScaleIsBroughtToItsPlacesSize)
{
    // Scale 2: each logical pixel is the rounded average of its 2 x 2 buffer pixels.
    const Buffer doubled(4, 2, { Grey(0), Grey(10), Grey(100), Grey(100), Grey(1), Grey(0), Grey(200), Grey(201) });
    EXPECT_EQ(Pixels(ComposeScreen(std::vector { doubled.At({ 0, 0, 2, 1 }) })), (std::vector { Grey(3), Grey(150) }));
    // A buffer smaller than its place: its pixels repeated.
    const Buffer small(1, 1, { Grey(7) });
    EXPECT_EQ(Pixels(ComposeScreen(std::vector { small.At({ 0, 0, 2, 2 }) })), (std::vector(4, Grey(7))));
}

TEST(OutputComposition, EveryReadableFormatGivesTheSameColour)
{
    const lupix::raster::ColorRef colour { 0x12, 0x34, 0x56 }; // red, green, blue
    struct Case {
        ShmFormat format;
        std::vector<std::uint8_t> pixel; // in memory
    };
    // 10-bit channels: red 0x12 << 2, green 0x34 << 2, blue 0x56 << 2 (the two low bits set, and dropped).
    const std::uint32_t rgb10 = (0x4bu << 20) | (0xd3u << 10) | 0x15bu;
    const std::uint32_t bgr10 = (0x15bu << 20) | (0xd3u << 10) | 0x4bu;
    auto Bytes = [](std::uint32_t word) {
        std::vector<std::uint8_t> bytes(4);
        std::memcpy(bytes.data(), &word, 4);
        return bytes;
    };
    const std::vector<Case> cases {
        { ShmFormat::Xrgb8888, { 0x56, 0x34, 0x12, 0x00 } },
        { ShmFormat::Argb8888, { 0x56, 0x34, 0x12, 0xff } },
        { ShmFormat::Xbgr8888, { 0x12, 0x34, 0x56, 0x00 } },
        { ShmFormat::Abgr8888, { 0x12, 0x34, 0x56, 0x80 } },
        { ShmFormat::Rgbx8888, { 0x00, 0x56, 0x34, 0x12 } },
        { ShmFormat::Rgba8888, { 0xff, 0x56, 0x34, 0x12 } },
        { ShmFormat::Bgrx8888, { 0x00, 0x12, 0x34, 0x56 } },
        { ShmFormat::Bgra8888, { 0xff, 0x12, 0x34, 0x56 } },
        { ShmFormat::Rgb888, { 0x56, 0x34, 0x12 } },
        { ShmFormat::Bgr888, { 0x12, 0x34, 0x56 } },
        { ShmFormat::Xrgb2101010, Bytes(rgb10) },
        { ShmFormat::Argb2101010, Bytes(rgb10 | 0xc0000000u) },
        { ShmFormat::Xbgr2101010, Bytes(bgr10) },
        { ShmFormat::Abgr2101010, Bytes(bgr10 | 0xc0000000u) },
    };
    for (const Case& test : cases) {
        const auto format = static_cast<std::uint32_t>(test.format);
        ASSERT_TRUE(Readable(format));
        ASSERT_EQ(BytesPerPixel(format), static_cast<int>(test.pixel.size()));
        // Two rows of two pixels, at their own size (rows copied) and at twice it (resampled).
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), test.pixel.begin(), test.pixel.end());
        const int stride = 2 * BytesPerPixel(format);
        for (const lupix::raster::Rect place :
            { lupix::raster::Rect { 0, 0, 2, 2 }, lupix::raster::Rect { 0, 0, 4, 4 } }) {
            const OutputPicture picture { bytes.data(), 2, 2, stride, format, false, 0, place };
            const lupix::raster::Bitmap screen = ComposeScreen(std::vector { picture });
            EXPECT_EQ(Pixels(screen), std::vector(static_cast<std::size_t>(place.Width() * place.Height()), colour))
                << "format 0x" << std::hex << format << std::dec << " on " << place.right << " x " << place.bottom;
        }
    }
}

TEST(OutputComposition, NoOutputAnUnknownFormatOrAnEmptyOutputIsRefused)
{
    const Buffer buffer(1, 1, { Grey(1) });
    EXPECT_THROW(ComposeScreen({}), std::invalid_argument);
    OutputPicture unknown = buffer.At({ 0, 0, 1, 1 });
    unknown.format = 0x36314752; // RGB565
    EXPECT_FALSE(Readable(unknown.format));
    EXPECT_THROW(ComposeScreen(std::vector { unknown }), std::invalid_argument);
    EXPECT_THROW(ComposeScreen(std::vector { buffer.At({ 0, 0, 0, 1 }) }), std::invalid_argument);
    // The screen's own layout is preferred, then its alpha twin, then the rest.
    EXPECT_LT(Preference(kXrgb), Preference(static_cast<std::uint32_t>(ShmFormat::Argb8888)));
    EXPECT_LT(Preference(static_cast<std::uint32_t>(ShmFormat::Argb8888)),
        Preference(static_cast<std::uint32_t>(ShmFormat::Xbgr8888)));
    EXPECT_LT(Preference(static_cast<std::uint32_t>(ShmFormat::Xbgr8888)), Preference(unknown.format));
}

} // namespace
} // namespace lupix::capture
