// lupix-soak: one long drag of lens frames with changing options, on the raster layer alone
// and through the X11 presentation, reporting speed, resident memory and whether the
// release left the screen exactly as the snapshot.
#include "RasterScreen.h"
#include "Soak.h"
#include "X11Screen.h"
#include "imaging/DrawingObjects.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// Without arguments both screens run and memory growth counts towards the result; the plan keeps
// its own defaults for whatever is not given.
struct Options {
    lupix::soak::SoakPlan plan;
    bool raster = true;
    bool x11 = true;
    bool memoryCheck = true;
};

constexpr const char* kUsage
    = "usage: lupix-soak [--frames N] [--early N] [--every N] [--seed N] [--screen raster|x11|both]"
      " [--no-memory-check]\n";

// Accepts text only if the whole of it is a number of at least 1. For "12x" the parse succeeds
// with 12 but stops before the x, so the end check rejects it; empty text and values too large for
// 64 bits come back as errors.
std::optional<std::int64_t> PositiveNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

// Prints the reason itself before returning nothing, so the caller only has to exit. When an
// option is repeated, the last one wins.
std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Handled before the check for a following value, since this flag takes none and may stand
        // last.
        if (name == "--no-memory-check") {
            options.memoryCheck = false;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "lupix-soak: %s needs a value\n%s", argv[i], kUsage);
            return std::nullopt;
        }
        // From here on argv[i - 1] is the option's name and argv[i] its value, which the messages
        // below rely on.
        const std::string_view value = argv[++i];
        if (name == "--screen") {
            options.raster = value == "raster" || value == "both";
            options.x11 = value == "x11" || value == "both";
            // An unknown word matches neither comparison, so both flags being false is the sign of
            // a bad value.
            if (!options.raster && !options.x11) {
                std::fprintf(stderr, "lupix-soak: --screen is raster, x11 or both, not \"%s\"\n", argv[i]);
                return std::nullopt;
            }
            continue;
        }
        const std::optional<std::int64_t> number = PositiveNumber(value);
        // The upper limit also keeps the seed within 32 bits, so the cast below loses nothing.
        if (!number || *number > 1'000'000'000) {
            std::fprintf(
                stderr, "lupix-soak: %s takes a whole number from 1 to 1000000000, not \"%s\"\n", argv[i - 1], argv[i]);
            return std::nullopt;
        }
        if (name == "--frames")
            options.plan.frames = *number;
        else if (name == "--every")
            options.plan.framesPerOptionSet = *number;
        else if (name == "--early")
            options.plan.earlyCheckpoint = *number;
        else if (name == "--seed")
            options.plan.seed = static_cast<std::uint32_t>(*number);
        else {
            std::fprintf(stderr, "lupix-soak: unknown option %s\n%s", argv[i - 1], kUsage);
            return std::nullopt;
        }
    }
    return options;
}

double MiB(std::int64_t kib) { return static_cast<double>(kib) / 1024.0; }

// Peak resident memory may settle a little after the first readings (allocator caches); more
// than this is growth.
constexpr std::int64_t kMemoryNoiseKiB = 4 * 1024;

// Prints the results of one screen and returns whether it passed: the screen must be restored and,
// unless the check is off, memory must stay flat.
bool Report(const char* screenName, const lupix::soak::SoakReport& report, const Options& options)
{
    const double frames = static_cast<double>(report.frames);
    std::printf("%s: %lld frames in %.1f s, %.0f frames/s, %.2f ms of processor time per frame\n", screenName,
        static_cast<long long>(report.frames), report.seconds, frames / report.seconds,
        1000.0 * report.processorSeconds / frames);
    bool passed = true;
    // With no peak recorded at the early checkpoint there is nothing to compare, and memory then
    // has no say in the result.
    if (report.atEarlyCheckpoint.peakKiB > 0) {
        const std::int64_t growth = report.atEnd.peakKiB - report.atEarlyCheckpoint.peakKiB;
        // The limit itself still passes: from 50,000 KiB early on, an end peak of 54,096 is flat
        // and 54,097 has grown.
        const bool flat = growth <= kMemoryNoiseKiB;
        std::printf("%s: peak resident memory %.1f MiB after %lld frames, %.1f MiB after %lld frames (%s)\n",
            screenName, MiB(report.atEarlyCheckpoint.peakKiB), static_cast<long long>(options.plan.earlyCheckpoint),
            MiB(report.atEnd.peakKiB), static_cast<long long>(report.frames),
            !options.memoryCheck ? "not checked"
                : flat           ? "flat"
                                 : "GREW");
        // With the check off the figures are still printed, but growth cannot fail the run.
        passed = passed && (flat || !options.memoryCheck);
    }
    if (report.restored)
        std::printf("%s: screen after the release equals the snapshot\n", screenName);
    else
        std::printf("%s: SCREEN NOT RESTORED: %lld pixels differ from the snapshot\n", screenName,
            static_cast<long long>(report.differingPixels));
    return passed && report.restored;
}

} // namespace

int main(int argc, char** argv)
{
    // Each report line shows as soon as its screen is done, also when the output is a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::optional<Options> options = ParseOptions(argc, argv);
    // Exit status 2 means a bad command line; 1 means a failed run or no X display.
    if (!options)
        return 2;
    // The turns go through the parallelogram transfer, as in the program when its module loads.
    lupix::imaging::ScopedTransfer transfer(true);
    bool passed = true;
    if (options->raster) {
        lupix::soak::RasterScreen screen(1920, 1080);
        // Report stands left of the && so that it runs whatever the earlier result, while a
        // failure, once recorded, stays.
        passed = Report("raster", lupix::soak::RunSoak(screen, options->plan), *options) && passed;
    }
    if (options->x11) {
        // Opened only when asked for, so a raster run needs no X server. The block's end closes
        // the display.
        lupix::soak::X11Screen screen;
        if (!screen.Connected()) {
            std::fprintf(stderr, "lupix-soak: x11 needs an X display, and DISPLAY is %s\n",
                std::getenv("DISPLAY") ? "set but the server does not answer" : "not set");
            // A missing display fails the whole run even if the raster part passed; that part's
            // report is already printed by now.
            return 1;
        }
        passed = Report("x11", lupix::soak::RunSoak(screen, options->plan), *options) && passed;
    }
    return passed ? 0 : 1;
}
