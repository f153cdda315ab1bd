#include "imaging/DrawingObjects.h"
#include "lens/LensRenderer.h"
#include "platform/desktop/QtBitmap.h"
#include "platform/desktop/ScreenSurface.h"
#include "platform/wayland/PortalScreenCast.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/Session.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <optional>

#include <X11/Xlib.h>

// A press in a Wayland session, from the request for the compositor's picture to the first lens
// frame on the screen, as Lupix does it: the desktop portal's Screenshot (non-interactive), the
// picture read from its file and turned into screen pixels, the screen surface loaded with it,
// the lens drawn and the whole-screen lens window shown. Needs a Wayland session with the portal
// and Xwayland (`make bench` runs it under tools/with-sway.sh: sway nested in Xvfb, 1280 x 720).
// BM_CaptureScreenCast is the same press through the ScreenCast portal, as on GNOME: it needs a
// GNOME session where the user has allowed the share once (the restore token in the state folder).
namespace {

using namespace std::chrono_literals;

template <typename Capture> void CaptureWith(benchmark::State& state, Capture& capture)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("needs Xwayland's display (DISPLAY)");
        return;
    }
    {
        const gdi::Rect whole { 0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display)) };
        lupix::ScopedTransfer transfer(true);
        const lupix::LensSettings settings;
        desktop::ScreenSurface screen(display, desktop::LensWindow::Look::Whole);
        for (auto _ : state) {
            std::optional<wayland::CaptureResult> answer;
            QEventLoop loop;
            capture.Request([&](wayland::CaptureResult result) {
                answer = std::move(result);
                loop.quit();
            });
            if (!answer)
                loop.exec();
            if (!answer->Succeeded()) {
                state.SkipWithError(("no picture: " + answer->failure).c_str());
                break;
            }
            const QImage& picture = answer->picture;
            const gdi::Bitmap snapshot = desktop::FromQImage(picture.size() == QSize(whole.right, whole.bottom)
                    ? picture
                    : picture.scaled(whole.right, whole.bottom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            gdi::Surface& surface = screen.Acquire(whole);
            screen.Load(snapshot);
            lupix::LensRenderer renderer(lupix::FoundTransfer());
            screen.Present(renderer.DrawLens(settings, snapshot, { whole.right / 2, whole.bottom / 2 }, surface));
            screen.Release();
        }
    }
    XCloseDisplay(display);
}

void CaptureWayland(benchmark::State& state)
{
    wayland::PortalScreenshot portal(3s);
    CaptureWith(state, portal);
}

void CaptureScreenCast(benchmark::State& state)
{
    if (!wayland::IsGnomeSession()) {
        state.SkipWithError("needs a GNOME session");
        return;
    }
    wayland::PortalScreenCast screenCast(wayland::RestoreToken(wayland::RestoreToken::DefaultPath()), 3s);
    CaptureWith(state, screenCast);
}

} // namespace

BENCHMARK(CaptureWayland)->Name("BM_CaptureWayland")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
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
