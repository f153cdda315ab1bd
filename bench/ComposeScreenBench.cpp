#include "capture/PictureComposition.h"
#include "imaging/AreaMean.h"

#include <benchmark/benchmark.h>

#include <vector>

// The compositor's copies of a 3840 x 2160 monitor laid out as the screen: at scale 1 (rows
// copied), at scale 2 (each logical pixel the average of four) and turned a quarter. And what a
// press adds for an output at a lower scale than the sharpest: the frozen screen of 3840 x 2160
// device pixels brought to that output's view, at half and at two thirds of the scale.
namespace {

void ComposeScreen(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const auto transform = static_cast<std::uint32_t>(state.range(1));
    constexpr int kWidth = 3840;
    constexpr int kHeight = 2160;
    std::vector<std::uint8_t> pixels(std::size_t { kWidth } * kHeight * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    const bool quarter = (transform & 1) != 0;
    const lupix::raster::Rect place { 0, 0, (quarter ? kHeight : kWidth) / scale,
        (quarter ? kWidth : kHeight) / scale };
    const std::vector<lupix::capture::OutputPicture> outputs { { pixels.data(), kWidth, kHeight, kWidth * 4,
        static_cast<std::uint32_t>(lupix::capture::ShmFormat::Xrgb8888), false, transform, place } };
    for (auto _ : state) {
        lupix::raster::Bitmap screen = lupix::capture::ComposeScreen(outputs);
        benchmark::DoNotOptimize(screen.ScanLine(0));
    }
}

void ViewOfFrozenScreen(benchmark::State& state)
{
    constexpr int kWidth = 3840;
    constexpr int kHeight = 2160;
    lupix::raster::Bitmap frozen(kWidth, kHeight, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < kHeight; ++y)
        for (std::size_t i = 0; i < frozen.RowBytes(); ++i)
            frozen.ScanLine(y)[i] = static_cast<std::uint8_t>(i * 7 + y);
    const int over = static_cast<int>(state.range(0));
    const int under = static_cast<int>(state.range(1));
    for (auto _ : state) {
        lupix::raster::Bitmap view = lupix::imaging::AreaMean(frozen, kWidth * under / over, kHeight * under / over);
        benchmark::DoNotOptimize(view.ScanLine(0));
    }
}

} // namespace

BENCHMARK(ViewOfFrozenScreen)
    ->Name("BM_ViewOfFrozenScreen")
    ->ArgNames({ "of", "to" })
    ->Args({ 2, 1 })
    ->Args({ 3, 2 })
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ComposeScreen)
    ->Name("BM_ComposeScreen")
    ->ArgNames({ "scale", "transform" })
    ->Args({ 1, 0 })
    ->Args({ 2, 0 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond);
