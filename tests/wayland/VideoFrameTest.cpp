// A screen cast's buffer read into a picture: each byte order, rows with padding between them
// (guard bytes that must not show), and buffers too small for the picture they claim.
#include "wayland/VideoFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The picture's pixels, row by row, as 0xXXRRGGBB words.
std::vector<std::uint32_t> Words(const lupix::raster::Bitmap& picture)
{
    std::vector<std::uint32_t> words;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t* pixel = picture.ScanLine(y) + 4 * x;
            words.push_back(std::uint32_t(pixel[3]) << 24 | std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8
                | pixel[0]);
        }
    return words;
}

using lupix::capture::PixelLayout;
using lupix::wayland::ReadVideoFrame;

constexpr std::uint8_t kGuard = 0xEE;

TEST(VideoFrame, EachLayoutGivesRedGreenBlue)
{
    // One pixel of red 0x11, green 0x22, blue 0x33, its fourth byte 0x44, in each order.
    const struct {
        const char* name;
        PixelLayout layout;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        { "BGRx", lupix::capture::kBGRx, { 0x33, 0x22, 0x11, 0x44 } },
        { "RGBx", lupix::capture::kRGBx, { 0x11, 0x22, 0x33, 0x44 } },
        { "xRGB", lupix::capture::kxRGB, { 0x44, 0x11, 0x22, 0x33 } },
        { "xBGR", lupix::capture::kxBGR, { 0x44, 0x33, 0x22, 0x11 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = ReadVideoFrame(c.layout, 1, 1, 4, c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->Width(), 1);
        // The fourth byte is padding or alpha: a screen is opaque either way.
        EXPECT_EQ(Words(*frame), std::vector<std::uint32_t> { 0xFF112233u });
    }
}

TEST(VideoFrame, RowsAreReadAtTheirStrideAndThePaddingIsLeft)
{
    // 3 x 2 pixels, each row 12 bytes of pixels and 4 guard bytes; the last row has no padding.
    const std::size_t stride = 16;
    std::vector<std::uint8_t> bytes(stride + 12, kGuard);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* pixel = bytes.data() + y * stride + x * 4;
            pixel[0] = static_cast<std::uint8_t>(10 * y + x); // blue
            pixel[1] = 0;
            pixel[2] = 0x80; // red
            pixel[3] = 0;
        }
    const auto frame = ReadVideoFrame(lupix::capture::kBGRx, 3, 2, stride, bytes.data(), bytes.size());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 3);
    EXPECT_EQ(frame->Height(), 2);
    const std::vector<std::uint32_t> expected
        = { 0xFF800000u, 0xFF800001u, 0xFF800002u, 0xFF80000Au, 0xFF80000Bu, 0xFF80000Cu };
    EXPECT_EQ(Words(*frame), expected);
}

TEST(VideoFrame, ABufferTooSmallForItsPictureGivesNone)
{
    const std::vector<std::uint8_t> bytes(4 * 4 * 2, kGuard);
    const struct {
        const char* name;
        int width;
        int height;
        std::size_t stride;
        std::size_t size;
    } cases[] = {
        { "one byte short", 4, 2, 16, 31 },
        { "a stride shorter than a row", 4, 2, 12, 32 },
        { "no width", 0, 2, 16, 32 },
        { "no height", 4, 0, 16, 32 },
        { "a negative size", -4, 2, 16, 32 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadVideoFrame(lupix::capture::kBGRx, c.width, c.height, c.stride, bytes.data(), c.size));
    }
    EXPECT_TRUE(ReadVideoFrame(lupix::capture::kBGRx, 4, 2, 16, bytes.data(), 32)) << "exactly large enough";
    EXPECT_FALSE(ReadVideoFrame(lupix::capture::kBGRx, 1, 1, 4, nullptr, 4)) << "no buffer";
}

} // namespace
