#include "CompositorPress.h"

#include "ErrorReport.h"

#include <QTimer>

#include <string>

namespace lupix::shell {

namespace {

// A compositor takes a frame or two to take the perma window off the screen; a picture that
// still shows it is asked for again, a few times.
constexpr int kAttempts = 4;

} // namespace

CompositorPress::CompositorPress(wayland::ScreenCapture& capture, X11Desktop& desktop)
    : capture_(capture)
    , desktop_(desktop)
{
}

void CompositorPress::Begin(std::function<void()> start)
{
    if (waiting_)
        return;
    start_ = std::move(start);
    waiting_ = true;
    attempts_ = 0;
    desktop_.PrepareForCompositorCapture();
    Ask();
}

void CompositorPress::Ask()
{
    ++attempts_;
    capture_.Request([this](wayland::CaptureResult result) {
        // The answer may come from inside the request; the rest waits for the event loop.
        QTimer::singleShot(0, [this, result = std::move(result)]() mutable { Answered(std::move(result)); });
    });
}

void CompositorPress::Answered(wayland::CaptureResult result)
{
    if (!result.Succeeded()) {
        waiting_ = false;
        start_ = nullptr;
        ShowErrorBox(("The screen could not be captured: " + result.failure + ".").c_str());
        return;
    }
    if (!desktop_.TakeCompositorPicture(result.picture) && attempts_ < kAttempts) {
        Ask();
        return;
    }
    waiting_ = false;
    std::function<void()> start = std::move(start_);
    start_ = nullptr;
    start();
}

} // namespace lupix::shell
