#include "capture/SnapshotPolicy.h"
#include "desktop/QtScheduler.h"
#include "imaging/DrawingObjects.h"
#include "lens/DeviceScale.h"
#include "lens/LensRenderer.h"
#include "raster/Transfer.h"
#include "wayland/LensOverlay.h"
#include "wayland/OutputCapture.h"
#include "wayland/PortalScreenCast.h"
#include "wayland/PortalScreenshot.h"
#include "wayland/Session.h"
#include "wayland/VideoFrame.h"
#include "x11/Monitors.h"
#include "x11/ScreenSurface.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <X11/Xlib.h>

// A press in a Wayland session, from the request for the compositor's picture to the first lens
// frame on the screen, as Lupix does it: the picture asked for through the capture policy, the
// monitors' pictures composed into the frozen screen, the screen surface loaded with it, the
// lens drawn and the whole-screen lens window shown. Lupix's
// way on wlroots (every output copied into shared memory by the compositor) and, to compare,
// the desktop portal's Screenshot (non-interactive; a PNG file that is read back). Needs a
// Wayland session with the portal and Xwayland (`make bench` runs it under tools/with-sway.sh:
// sway nested in Xvfb, 1280 x 720; LUPIX_SWAY_SIZE=3840x2160 for another size).
// BM_CaptureScreenCast is the press through the ScreenCast portal, as on GNOME: it needs a GNOME
// session where the user has allowed the share once (the restore token in the state folder), as
// the tests' own gives it: `build-asan/tests/wayland/lupix-session gnome --size 1280x720 --
// build-bench/bench/lupix-bench-wayland --benchmark_filter=BM_CaptureScreenCast`.
namespace {

using namespace std::chrono_literals;

// What `ask` answers (it takes the function that the answer goes to), waited for in an event
// loop; none, with the benchmark stopped, when it failed.
template <typename Answer, typename Ask> std::optional<Answer> Await(Ask ask, benchmark::State& state)
{
    std::optional<Answer> answer;
    QEventLoop loop;
    ask([&](Answer result) {
        answer = std::move(result);
        loop.quit();
    });
    if (!answer)
        loop.exec();
    if (!answer->Succeeded()) {
        state.SkipWithError(("no picture: " + answer->failure).c_str());
        return std::nullopt;
    }
    return answer;
}

// The way's monitors' pictures, as it answers.
std::optional<lupix::capture::CaptureAnswer> Pictures(lupix::capture::CaptureWay& way, benchmark::State& state)
{
    return Await<lupix::capture::CaptureAnswer>([&](auto done) { way.Request(std::move(done)); }, state);
}

// The frozen screen of a press through the capture policy.
std::optional<lupix::raster::Bitmap> FrozenScreen(
    lupix::capture::SnapshotPolicy& policy, benchmark::State& state, lupix::capture::Magnification magnification = {})
{
    auto answer = Await<lupix::capture::SnapshotPolicy::Result>(
        [&](auto done) { policy.Request(std::move(done), magnification); }, state);
    if (!answer)
        return std::nullopt;
    return std::move(answer->screen);
}

template <typename Way> void CaptureWayland(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("needs Xwayland's display (DISPLAY)");
        return;
    }
    {
        const lupix::raster::Rect whole { 0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display)) };
        lupix::imaging::ScopedTransfer transfer(true);
        const lupix::lens::LensSettings settings;
        lupix::x11::ScreenSurface screen(display, lupix::x11::LensWindow::Look::Whole);
        Way way(3s);
        lupix::desktop::QtScheduler scheduler;
        lupix::capture::SnapshotPolicy policy({ { &way, "the way", std::nullopt, 1, {} } }, scheduler,
            [display] { return lupix::x11::Monitors(display); });
        for (auto _ : state) {
            std::optional<lupix::raster::Bitmap> snapshot = FrozenScreen(policy, state);
            if (!snapshot)
                break;
            lupix::raster::Surface& surface = screen.Acquire(whole);
            screen.Load(*snapshot);
            lupix::lens::LensRenderer renderer(lupix::imaging::FoundTransfer());
            screen.Present(renderer.DrawLens(settings, *snapshot, { whole.right / 2, whole.bottom / 2 }, surface));
            screen.Release();
        }
    }
    XCloseDisplay(display);
}

// The press where the compositor offers its overlay layer (`LUPIX_SWAY_SCALE=2 tools/with-sway.sh`
// for a scaled output): the frozen screen composed at the sharpest output's device pixels, the
// lens drawn there at the output's scale, and the overlay shown, until the compositor has
// shown it (its frame callbacks).
void CaptureOverlay(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("needs Xwayland's display (DISPLAY)");
        return;
    }
    {
        std::string why;
        std::unique_ptr<lupix::wayland::LensOverlay> overlay = lupix::wayland::LensOverlay::Open(why);
        const lupix::raster::Rect whole { 0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display)) };
        lupix::imaging::ScopedTransfer transfer(true);
        lupix::wayland::OutputCapture way(3s);
        lupix::desktop::QtScheduler scheduler;
        lupix::capture::SnapshotPolicy policy({ { &way, "the way", std::nullopt, 1, {} } }, scheduler,
            [display] { return lupix::x11::Monitors(display); });
        const lupix::wayland::DeviceSpace space = overlay ? overlay->Space() : lupix::wayland::DeviceSpace {};
        if (!overlay || space.outputs.empty())
            state.SkipWithError(("no overlay: " + (why.empty() ? std::string("no output") : why)).c_str());
        const lupix::capture::Magnification magnification { { space.width, whole.Width() },
            { space.height, whole.Height() } };
        const lupix::lens::LensSettings settings = lupix::lens::DeviceSettings(
            lupix::lens::LensSettings {}, lupix::lens::DeviceScale::OfRatio(double(space.scale120) / 120.0));
        lupix::raster::Bitmap device;
        for (auto _ : state) {
            std::optional<lupix::raster::Bitmap> snapshot = FrozenScreen(policy, state, magnification);
            if (!snapshot)
                break;
            if (device.Width() != snapshot->Width() || device.Height() != snapshot->Height())
                device
                    = lupix::raster::Bitmap(snapshot->Width(), snapshot->Height(), lupix::raster::PixelFormat::Bgrx32);
            lupix::raster::Surface surface(device);
            lupix::raster::BitBlt(
                surface, 0, 0, device.Width(), device.Height(), *snapshot, 0, 0, lupix::raster::SRCCOPY);
            lupix::lens::LensRenderer renderer(lupix::imaging::FoundTransfer());
            const lupix::raster::Region shape
                = renderer.DrawLens(settings, *snapshot, { device.Width() / 2, device.Height() / 2 }, surface);
            QEventLoop loop;
            bool shown = false;
            overlay->onShown = [&] {
                shown = true;
                loop.quit();
            };
            overlay->Show(device, shape, surface.TakeDamage());
            if (!shown)
                loop.exec();
            overlay->Hide();
        }
    }
    XCloseDisplay(display);
}

// The compositor's pictures alone, from the request to the answer: the part of the press that
// the way of capturing decides.
template <typename Way> void PictureWayland(benchmark::State& state)
{
    Way way(3s);
    for (auto _ : state)
        if (!Pictures(way, state))
            break;
}

// The share as Lupix asks for it, with the restore token the user's Share left.
struct KeptScreenCast : lupix::wayland::PortalScreenCast {
    explicit KeptScreenCast(std::chrono::milliseconds patience)
        : PortalScreenCast(lupix::wayland::RestoreToken(lupix::wayland::RestoreToken::DefaultPath()), patience)
    {
    }
};

// Elsewhere the portal's share may wait for a chooser of its own, with no patience.
void CaptureScreenCast(benchmark::State& state)
{
    if (!lupix::wayland::IsGnomeSession()) {
        state.SkipWithError("needs a GNOME session");
        return;
    }
    CaptureWayland<KeptScreenCast>(state);
}

// A monitor's buffer from the screen cast (BGRx, as GNOME sends it) read into a picture of
// our own: the part of the press on GNOME that grows with the screen. Needs no Wayland session.
void ReadScreenCastFrame(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<std::uint8_t> buffer(stride * std::size_t(height));
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = std::uint8_t(i * 7);
    for (auto _ : state) {
        auto frame = lupix::wayland::ReadVideoFrame(
            lupix::capture::kBGRx, width, height, stride, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(frame);
    }
}

} // namespace

BENCHMARK(ReadScreenCastFrame)
    ->Name("BM_ReadScreenCastFrame")
    ->Args({ 1280, 720 })
    ->Args({ 3840, 2160 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PictureWayland<lupix::wayland::OutputCapture>)
    ->Name("BM_PictureWayland")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(CaptureWayland<lupix::wayland::OutputCapture>)
    ->Name("BM_CaptureWayland")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(CaptureOverlay)->Name("BM_CaptureOverlay")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(CaptureWayland<lupix::wayland::PortalScreenshot>)
    ->Name("BM_CaptureWaylandPortal")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(CaptureScreenCast)->Name("BM_CaptureScreenCast")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv)
{
    // On X through Xwayland, as Lupix itself.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
