#pragma once

#include "FuzzInput.h"
#include "raster/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Bitmaps from the fuzzer's bytes, with guard bytes in the row padding so that a write past
// a row's last pixel shows even where it stays inside the allocation.
namespace fuzzing {

inline constexpr std::uint8_t kGuardByte = 0xA5;

inline std::size_t VisibleRowBytes(const lupix::raster::Bitmap& bitmap)
{
    return static_cast<std::size_t>(bitmap.Width()) * lupix::raster::BytesPerPixel(bitmap.Format());
}

inline void FillPadding(lupix::raster::Bitmap& bitmap)
{
    const std::size_t visible = VisibleRowBytes(bitmap);
    if (visible == bitmap.RowBytes())
        return; // no padding, and a bitmap without pixels has no row memory at all
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memset(bitmap.ScanLine(y) + visible, kGuardByte, bitmap.RowBytes() - visible);
}

// Same size, format, colour table and every byte of every row, padding included.
inline bool SameBytes(const lupix::raster::Bitmap& a, const lupix::raster::Bitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format() || a.RowBytes() != b.RowBytes()
        || a.ColorTable() != b.ColorTable())
        return false;
    if (a.RowBytes() == 0)
        return true;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), a.RowBytes()) != 0)
            return false;
    return true;
}

// A small pseudo-random sequence: pixel contents need volume, not quality, and reading them
// all from the input would make every input mostly pixels.
class PixelNoise {
public:
    explicit PixelNoise(std::uint32_t seed)
        : state_(seed | 1u)
    {
    }
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    std::uint32_t state_;
};

// Fills the pixels with noise, with a few colours (long runs, as on a screen) or with ramps.
inline void FillPixels(lupix::raster::Bitmap& bitmap, FuzzedDataProvider& input)
{
    const int pattern = input.ConsumeIntegralInRange(0, 2);
    PixelNoise noise(input.ConsumeIntegral<std::uint32_t>());
    std::uint32_t palette[4] = { noise.Next(), noise.Next(), noise.Next(), noise.Next() };
    const int bytes = lupix::raster::BytesPerPixel(bitmap.Format());
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* pixel = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, pixel += bytes) {
            std::uint32_t value = pattern == 0 ? noise.Next()
                : pattern == 1 ? palette[(noise.Next() >> 7) % 23 == 0 ? noise.Next() % 4 : (x / 7 + y / 5) % 4]
                               : static_cast<std::uint32_t>(x * 0x010203 + y * 0x030105);
            std::memcpy(pixel, &value, static_cast<std::size_t>(bytes));
        }
    }
}

inline lupix::raster::PixelFormat RandomFormat(FuzzedDataProvider& input)
{
    static constexpr lupix::raster::PixelFormat kFormats[] = { lupix::raster::PixelFormat::Bgr24,
        lupix::raster::PixelFormat::Bgrx32, lupix::raster::PixelFormat::Indexed8 };
    return input.PickValueInArray(kFormats);
}

// A bitmap of the format and any row order, at most maxDimension on a side and maxPixels in
// all (a wide bitmap is made shallow rather than refused).
inline lupix::raster::Bitmap RandomBitmapOf(
    FuzzedDataProvider& input, lupix::raster::PixelFormat format, int maxDimension, std::int64_t maxPixels)
{
    const lupix::raster::RowOrder order
        = input.ConsumeBool() ? lupix::raster::RowOrder::TopDown : lupix::raster::RowOrder::BottomUp;
    // Small sizes are where off-by-one errors live; large ones are rarer.
    auto side = [&] {
        return input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 24)
                                   : input.ConsumeIntegralInRange(0, maxDimension);
    };
    const int width = side();
    int height = side();
    if (width > 0 && std::int64_t { width } * height > maxPixels)
        height = static_cast<int>(maxPixels / width);
    lupix::raster::Bitmap bitmap(width, height, format, order);
    FillPixels(bitmap, input);
    FillPadding(bitmap);
    if (format == lupix::raster::PixelFormat::Indexed8) {
        // A table may be shorter than 256 entries, so that some indices have no colour.
        auto& table = bitmap.MutableColorTable();
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 1:
            table.resize(input.ConsumeIntegralInRange<std::size_t>(0, 256));
            break;
        case 2: {
            PixelNoise noise(input.ConsumeIntegral<std::uint32_t>());
            for (auto& entry : table) {
                const std::uint32_t v = noise.Next();
                entry = { static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                    static_cast<std::uint8_t>(v >> 16), 0 };
            }
            break;
        }
        default:
            break;
        }
    }
    return bitmap;
}

inline lupix::raster::Bitmap RandomBitmap(FuzzedDataProvider& input, int maxDimension, std::int64_t maxPixels)
{
    return RandomBitmapOf(input, RandomFormat(input), maxDimension, maxPixels);
}

} // namespace fuzzing
