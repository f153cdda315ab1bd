#include "capture/PictureComposition.h"

#include <benchmark/benchmark.h>

#include <vector>

// The compositor's copies of a 3840 x 2160 monitor laid out as the screen: at scale 1 (rows
// copied), at scale 2 (each logical pixel the average of four) and turned a quarter.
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

} // namespace

BENCHMARK(ComposeScreen)
    ->Name("BM_ComposeScreen")
    ->ArgNames({ "scale", "transform" })
    ->Args({ 1, 0 })
    ->Args({ 2, 0 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond);
