#include "imaging/DrawingObjects.h"
#include "lens/LensRenderer.h"
#include "x11/ScreenSurface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <X11/Xlib.h>

// One lens frame shown on a real X server, as a drag shows it on every mouse move: DrawLens
// into the screen surface, then the changed pixels and the lens shape pushed through the lens
// window, and a round trip until the server has them; and the capture at the press. Needs
// DISPLAY (`make bench` starts a private Xvfb without a compositor, once with one 1920 x 1080
// monitor and once with a 3840 x 1080 screen, two monitors side by side).
namespace {

struct PresentCase {
    const char* name;
    int size;
    std::uint8_t shape;
    // Where the lens wanders, as a share of the screen's width: on a screen of two monitors side
    // by side, three quarters is the middle of the second.
    double across = 0.5;
};

lupix::raster::Rect WholeScreen(Display* display)
{
    return { 0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)) };
}

void Present(benchmark::State& state, const PresentCase& c)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    {
        lupix::imaging::ScopedTransfer transfer(true);
        lupix::lens::LensSettings settings;
        settings.LensSize = static_cast<std::uint16_t>(c.size);
        settings.Shape = static_cast<lupix::lens::MenuShape>(c.shape);

        const lupix::raster::Rect whole = WholeScreen(display);
        lupix::x11::ScreenSurface screen(display);
        lupix::raster::Surface& surface = screen.Acquire(whole);
        const lupix::raster::Bitmap snapshot = screen.Capture();
        lupix::lens::LensRenderer renderer(lupix::imaging::FoundTransfer());
        std::int64_t frame = 0;
        for (auto _ : state) {
            ++frame;
            const lupix::raster::Point p { static_cast<int>(whole.right * c.across) + static_cast<int>(frame % 7),
                whole.bottom / 2 + static_cast<int>(frame % 5) };
            screen.Present(renderer.DrawLens(settings, snapshot, p, surface));
        }
        renderer.RestoreScreen(snapshot, surface);
        screen.Present(renderer.Shape());
        screen.Release();
    }
    XCloseDisplay(display);
}

const PresentCase kCases[] = {
    { "square200", 200, lupix::imaging::kSquare },
    { "roundsquare350", 350, lupix::imaging::kRoundSquare },
    { "roundsquare350-right", 350, lupix::imaging::kRoundSquare, 0.75 },
    { "circle999", 999, lupix::imaging::kCircle },
};

// The press's capture of the whole screen: the lens window hidden, a round trip, the screen
// read into the shared image and copied out as the snapshot.
void Capture(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    {
        lupix::x11::ScreenSurface screen(display);
        screen.Acquire(WholeScreen(display));
        for (auto _ : state)
            benchmark::DoNotOptimize(screen.Capture());
        screen.Release();
    }
    XCloseDisplay(display);
}

const bool kRegistered = [] {
    for (const PresentCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_Present/") + c.name).c_str(), [&c](benchmark::State& state) {
            Present(state, c);
        })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Capture/screen", Capture)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
