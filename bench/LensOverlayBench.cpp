#include "raster/Region.h"
#include "wayland/LensOverlay.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstring>
#include <memory>
#include <string>

// One frame of a drag on the compositor's overlay layer, as Lupix's side pays for it: the lens
// (a circle of `state.range(0)` device pixels) moved by a few pixels, the space's pixels
// composed inside its shape and cleared where it was, each output's buffer brought up to date
// and committed. With `state.range(1)` the lens is spotlit: the shape is the whole space, and
// what a frame drew is the lens's old and new squares. The compositor's own drawing is not waited for; its buffer
// releases are read between frames, as the event loop would. Needs a wlroots session (tools/with-sway.sh).
namespace {

void OverlayDragFrame(benchmark::State& state)
{
    std::string why;
    std::unique_ptr<lupix::wayland::LensOverlay> overlay = lupix::wayland::LensOverlay::Open(why);
    if (overlay == nullptr || overlay->Space().outputs.empty()) {
        state.SkipWithError(("no overlay: " + (why.empty() ? std::string("no output") : why)).c_str());
        return;
    }
    const lupix::wayland::DeviceSpace space = overlay->Space();
    lupix::raster::Bitmap screen(space.width, space.height, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < space.height; ++y)
        std::memset(screen.ScanLine(y), y & 0xFF, screen.RowBytes());
    const int size = static_cast<int>(state.range(0));
    const bool spotlit = state.range(1) != 0;
    lupix::raster::Region lens = lupix::raster::CreateEllipticRgn(0, 0, size, size);
    const lupix::raster::Region whole(screen.Bounds());
    bool shown = false;
    overlay->onShown = [&] { shown = true; };
    overlay->Show(screen, spotlit ? whole : lens, screen.Bounds());
    QEventLoop loop;
    while (!shown)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    int x = 0;
    int step = 6;
    for (auto _ : state) {
        if (x + step < 0 || x + step + size > space.width)
            step = -step;
        x += step;
        const lupix::raster::Rect was = lens.Bounds();
        lens.Offset(step, 0);
        overlay->Show(screen, spotlit ? whole : lens, lupix::raster::Union(was, lens.Bounds()));
        loop.processEvents();
    }
    overlay->Hide();
    state.counters["device_width"] = space.width;
    state.counters["device_height"] = space.height;
}
BENCHMARK(OverlayDragFrame)
    ->Name("BM_OverlayDragFrame")
    ->ArgNames({ "size", "spotlit" })
    ->ArgsProduct({ { 400, 1000 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);

} // namespace
