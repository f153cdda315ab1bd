#include "imaging/DrawingObjects.h"
#include "lens/KORAzoomform.h"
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
    lupix::MenuItem* lupix::TKORAzoomform::*shape;
};

void Present(benchmark::State& state, const PresentCase& c)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    {
        lupix::PlgBltProc = &gdi::PlgBlt;
        lupix::PlgBltAvailable = true;
        lupix::ZoomNum = 2;
        lupix::ZoomDen = 1;
        auto form = std::make_unique<lupix::TKORAzoomform>();
        form->Edit1.SetText(std::to_string(c.size));
        if (!((*form).*c.shape)->Checked())
            ((*form).*c.shape)->Click();

        const gdi::Rect primary { 0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display)) };
        desktop::ScreenSurface screen(display);
        gdi::Surface& surface = screen.Acquire(primary);
        form->FrozenScreen = screen.Capture();
        form->LastPoint = { primary.right / 2, primary.bottom / 2 };
        form->LastSize = 0;
        std::int64_t frame = 0;
        for (auto _ : state) {
            ++frame;
            const gdi::Point p { primary.right / 2 + static_cast<int>(frame % 7),
                primary.bottom / 2 + static_cast<int>(frame % 5) };
            form->DrawLens(p, surface, false);
            form->LastPoint = p;
            form->LastSize = form->LensSize;
            screen.Present();
        }
        form->PutBackLastSquare(surface);
        screen.Present();
        screen.Release();
    }
    XCloseDisplay(display);
}

const PresentCase kCases[] = {
    { "square200", 200, &lupix::TKORAzoomform::Square1 },
    { "roundsquare350", 350, &lupix::TKORAzoomform::Roundsquare1 },
    { "circle999", 999, &lupix::TKORAzoomform::Circle1 },
};

const bool kRegistered = [] {
    for (const PresentCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_Present/") + c.name).c_str(), [&c](benchmark::State& state) {
            Present(state, c);
        })->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
