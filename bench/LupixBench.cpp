/*
 * Times four ways of scaling a square 24-bit image, and a plain memory copy beside them, over one
 * shared table of size pairs. Registration pairs each function with each job, and main then lets
 * the benchmark library pick and run them. A timed function builds its source before the loop,
 * repeats a single operation inside it, and afterwards reports the destination bytes written, so
 * throughput for the same job can be compared across functions.
 */
#include "imaging/SmoothStretch.h"
#include "raster/Gdi.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Square 24-bit images, the source scaled onto the whole destination: the lens at zoom 4, 2,
// 0.5 and 3 as the smooth path and the plain stretch see it on every mouse move.
namespace {

struct Job {
    int source;
    int destination;

    // Joins function and job into one unique, filterable name: "BM_QtFast" with { 88, 350 } gives
    // "BM_QtFast/88to350".
    std::string Name(const char* benchmark) const
    {
        return std::string(benchmark) + "/" + std::to_string(source) + "to" + std::to_string(destination);
    }
};

// A quarter of 350 is 87.5, so the first source is rounded up to 88 and its real scale is about
// 3.98.
constexpr Job kJobs[] = { { 88, 350 }, { 100, 200 }, { 400, 200 }, { 333, 999 } };

// Pixels that no stage can predict or compress: a xorshift sequence, the same on every run.
lupix::raster::Bitmap NoiseBitmap(int side)
{
    lupix::raster::Bitmap bitmap(side, side, lupix::raster::PixelFormat::Bgr24);
    // A xorshift state of zero would stay zero for good; the sides used here cannot cancel the
    // constant, and each side gets its own sequence.
    std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(side);
    for (int y = 0; y < side; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int i = 0; i < side * 3; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[i] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    return bitmap;
}

QImage ToQImage(const lupix::raster::Bitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
    // Copied row by row because QImage pads its scan lines to 4 bytes: at side 333, 999 bytes of
    // pixels take a row of 1000. Both formats hold 3 bytes per pixel, so no conversion is needed.
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()) * 3);
    return image;
}

void SetBytes(benchmark::State& state, const lupix::raster::Bitmap& destination)
{
    // Called after the loop, when iterations() holds the final count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
        * static_cast<std::int64_t>(destination.RowBytes()) * destination.Height());
}

void SmoothStretch(benchmark::State& state, Job job)
{
    const lupix::raster::Bitmap source = NoiseBitmap(job.source);
    lupix::raster::Bitmap destination(job.destination, job.destination, lupix::raster::PixelFormat::Bgr24);
    for (auto _ : state) {
        bool done = lupix::imaging::SmoothStretch(source, destination, 0, 0, job.source, job.source);
        benchmark::DoNotOptimize(done);
        // Makes the compiler treat the written pixels as observed, so it cannot drop the stores.
        benchmark::ClobberMemory();
    }
    SetBytes(state, destination);
}

void StretchBlt(benchmark::State& state, Job job)
{
    const lupix::raster::Bitmap source = NoiseBitmap(job.source);
    lupix::raster::Bitmap destination(job.destination, job.destination, lupix::raster::PixelFormat::Bgr24);
    lupix::raster::Surface surface(destination);
    for (auto _ : state) {
        bool done = lupix::raster::StretchBlt(surface, 0, 0, job.destination, job.destination, source, 0, 0, job.source,
            job.source, lupix::raster::SRCCOPY);
        benchmark::DoNotOptimize(done);
        benchmark::ClobberMemory();
    }
    SetBytes(state, destination);
}

// Writing every byte of the destination once: no resampler can go below this.
void Memcpy(benchmark::State& state, Job job)
{
    lupix::raster::Bitmap destination(job.destination, job.destination, lupix::raster::PixelFormat::Bgr24);
    const std::size_t bytes = destination.RowBytes() * static_cast<std::size_t>(destination.Height());
    const std::vector<std::uint8_t> from(bytes, 0x5A);
    for (auto _ : state) {
        // One copy covers the whole picture, which relies on the rows lying back to back in memory
        // from row 0 on.
        std::memcpy(destination.ScanLine(0), from.data(), bytes);
        benchmark::DoNotOptimize(destination.ScanLine(0));
        benchmark::ClobberMemory();
    }
    SetBytes(state, destination);
}

void QtScaled(benchmark::State& state, Job job, Qt::TransformationMode mode)
{
    const QImage source = ToQImage(NoiseBitmap(job.source));
    for (auto _ : state) {
        // Each pass returns a new image, so its allocation and release are timed too, whereas the
        // functions above reuse one destination.
        QImage scaled = source.scaled(job.destination, job.destination, Qt::IgnoreAspectRatio, mode);
        benchmark::DoNotOptimize(scaled.constBits());
        benchmark::ClobberMemory();
    }
    // Counts pixels only, without row padding: 350 x 350 x 3 is 367,500 bytes per pass.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.destination * job.destination * 3);
}

// These two fix the mode so that the signature fits the registration table.
void QtSmooth(benchmark::State& state, Job job) { QtScaled(state, job, Qt::SmoothTransformation); }
void QtFast(benchmark::State& state, Job job) { QtScaled(state, job, Qt::FastTransformation); }

void RegisterAll()
{
    using Function = void (*)(benchmark::State&, Job);
    struct Entry {
        const char* name;
        Function function;
    };
    const Entry entries[] = {
        { "BM_SmoothStretch", SmoothStretch },
        { "BM_StretchBlt", StretchBlt },
        { "BM_Memcpy", Memcpy },
        { "BM_QtSmooth", QtSmooth },
        { "BM_QtFast", QtFast },
    };
    // Qt scales large images on worker threads, so the main thread's processor time says little:
    // every job is measured, and its iterations chosen, by the clock on the wall.
    for (const Entry& entry : entries)
        for (const Job& job : kJobs)
            benchmark::RegisterBenchmark(job.Name(entry.name).c_str(), entry.function, job)->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows; anything left over ends the run before a
    // benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
