#include "imaging/DrawingObjects.h"
#include "lens/LensRenderer.h"
#include "platform/desktop/ScreenSurface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <X11/Xlib.h>

// One lens frame shown on a real X server, as a drag shows it on every mouse move: DrawLens
// into the screen surface, then the changed pixels and the lens shape pushed through the lens
// window, and a round trip until the server has them. Needs DISPLAY (`make bench` starts a
// private Xvfb without a compositor).
namespace {

struct PresentCase {
    const char* name;
    int size;
    std::uint8_t shape;
};

void Present(benchmark::State& state, const PresentCase& c)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    {
        lupix::ScopedTransfer transfer(true);
        lupix::LensSettings settings;
        settings.LensSize = static_cast<std::uint16_t>(c.size);
        settings.ShapeIndex = c.shape;

        const gdi::Rect primary { 0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display)) };
        desktop::ScreenSurface screen(display);
        gdi::Surface& surface = screen.Acquire(primary);
        const gdi::Bitmap snapshot = screen.Capture();
        lupix::LensRenderer renderer;
        std::int64_t frame = 0;
        for (auto _ : state) {
            ++frame;
            const gdi::Point p { primary.right / 2 + static_cast<int>(frame % 7),
                primary.bottom / 2 + static_cast<int>(frame % 5) };
            screen.Present(renderer.DrawLens(settings, snapshot, p, surface));
        }
        renderer.RestoreScreen(snapshot, surface);
        screen.Present(renderer.Shape());
        screen.Release();
    }
    XCloseDisplay(display);
}

const PresentCase kCases[] = {
    { "square200", 200, lupix::kSquare },
    { "roundsquare350", 350, lupix::kRoundSquare },
    { "circle999", 999, lupix::kCircle },
};

const bool kRegistered = [] {
    for (const PresentCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_Present/") + c.name).c_str(), [&c](benchmark::State& state) {
            Present(state, c);
        })->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
