/*
 * Serves one press at a time by asking the capture ways in order until one gives a usable picture
 * or a failure ends the press. Ask starts a way and its patience timer; Answered or PatienceOver
 * then leads to TookFrozenScreen, to the next way or to Finish. Answers and timers carry the way's
 * index and the press's number, so late ones are told apart from current ones. A single timer
 * token is shared by patience and retry delay, which never run together.
 */
#include "SnapshotPolicy.h"

#include "FrozenScreen.h"
#include "SecondsText.h"

#include <stdexcept>

namespace lupix::capture {

namespace {

raster::Rect BoxAround(const std::vector<raster::Rect>& monitors)
{
    raster::Rect box {};
    // The first monitor replaces the empty start; a union with it could pull the origin into the
    // box. No monitors give an empty box.
    for (const raster::Rect& monitor : monitors)
        box = box.IsEmpty() ? monitor : raster::Union(box, monitor);
    return box;
}

} // namespace

SnapshotPolicy::SnapshotPolicy(std::vector<Way> ways, Scheduler& scheduler, Monitors monitors)
    : ways_(std::move(ways))
    , scheduler_(scheduler)
    , monitors_(std::move(monitors))
    , self_(std::make_shared<const SnapshotPolicy*>(this))
{
    for (const Way& way : ways_)
        if (way.way == nullptr || way.attempts < 1)
            throw std::invalid_argument("a way of capturing the screen needs the way and at least one attempt");
}

// The scheduled calls hold a bare `this`, so the pending one is cancelled here; answers from the
// ways are stopped by the weak pointer in Send.
SnapshotPolicy::~SnapshotPolicy() { StopTimer(); }

void SnapshotPolicy::Request(Done done, Magnification magnification)
{
    if (magnification.across.devicePixels < 1 || magnification.across.screenPixels < 1
        || magnification.down.devicePixels < 1 || magnification.down.screenPixels < 1)
        throw std::invalid_argument("a snapshot's magnification needs a positive number of pixels each way");
    if (press_) {
        StopTimer();
        Done older = std::move(press_->done);
        press_.reset();
        older({ {}, "a newer press took its place" });
    }
    press_ = Press { std::move(done), monitors_(), magnification, ++presses_ };
    if (ways_.empty()) {
        Finish({ {}, "there is no way to capture the screen" });
        return;
    }
    Ask(0);
}

bool SnapshotPolicy::Serves(std::size_t way, std::uint64_t press) const
{
    return press_ && press_->number == press && press_->way == way;
}

void SnapshotPolicy::Ask(std::size_t way)
{
    StopTimer();
    press_->way = way;
    // Patience also runs while the way is still busy with an earlier press, so a stuck way cannot
    // hold up this one.
    if (const auto& patience = ways_[way].patience)
        timer_ = scheduler_.After(*patience, [this, way, press = press_->number] { PatienceOver(way, press); });
    // Still working for an earlier press: its answer comes first, and then this press asks.
    if (ways_[way].way->Pending())
        return;
    Send(way);
}

void SnapshotPolicy::Send(std::size_t way)
{
    std::weak_ptr<const SnapshotPolicy*> alive = self_;
    // The way may answer before Request returns, so nothing after this call may rely on `press_`.
    ways_[way].way->Request([alive, this, way, press = press_->number](CaptureAnswer answer) {
        if (alive.lock())
            Answered(way, press, std::move(answer));
    });
}

void SnapshotPolicy::Answered(std::size_t way, std::uint64_t press, CaptureAnswer answer)
{
    if (!Serves(way, press)) {
        // An earlier press's answer: the way is free again for the press that waits for it.
        if (press_ && press_->way == way)
            Send(way);
        return;
    }
    StopTimer();
    if (!answer.Succeeded()) {
        WayFailed(answer.failure.empty() ? ways_[way].name + " gave no picture" : answer.failure, answer.conclusive);
        return;
    }
    TookFrozenScreen(std::move(answer));
}

void SnapshotPolicy::TookFrozenScreen(CaptureAnswer answer)
{
    const std::vector<raster::Rect> monitors = monitors_();
    // The places noted at the press must still hold, or the picture would be cut up by another
    // layout.
    if (monitors != press_->monitors) {
        Finish({ {}, "the monitors changed while it was being captured; press again" });
        return;
    }
    const raster::Rect box = BoxAround(monitors);
    if (box.IsEmpty()) {
        Finish({ {}, "the screen shows no monitor" });
        return;
    }
    const Magnification& magnified = press_->magnification;
    raster::Bitmap screen;
    try {
        screen = ComposeFrozenScreen(
            std::move(answer.monitors), magnified.across.Of(box.Width()), magnified.down.Of(box.Height()));
    } catch (const std::invalid_argument& e) {
        WayFailed(std::string("the desktop's pictures of the monitors do not fit together (") + e.what() + ")", false);
        return;
    }
    std::vector<raster::Rect> shown;
    for (const raster::Rect& monitor : monitors)
        shown.push_back({ magnified.across.Of(std::int64_t { monitor.left } - box.left),
            magnified.down.Of(std::int64_t { monitor.top } - box.top),
            magnified.across.Of(std::int64_t { monitor.right } - box.left),
            magnified.down.Of(std::int64_t { monitor.bottom } - box.top) });
    BlackenOutside(screen, shown);

    const Way& way = ways_[press_->way];
    // The count rises only for a picture that still shows `perma_`. Starting from 0 with
    // `attempts` at 3, the first two such pictures are retried and the third is delivered as it
    // is.
    if (perma_ && StillShows(screen, *perma_) && ++press_->attempts < way.attempts) {
        timer_ = scheduler_.After(way.retryDelay, [this, index = press_->way, press = press_->number] {
            timer_ = 0;
            if (Serves(index, press))
                Ask(index);
        });
        return;
    }
    perma_.reset();
    Finish({ std::move(screen), {} });
}

void SnapshotPolicy::WayFailed(std::string failure, bool conclusive)
{
    // The last way's failure is the one reported; failures of earlier ways are dropped when the
    // next is asked.
    if (conclusive || press_->way + 1 == ways_.size()) {
        Finish({ {}, std::move(failure) });
        return;
    }
    Ask(press_->way + 1);
}

void SnapshotPolicy::PatienceOver(std::size_t way, std::uint64_t press)
{
    // The token has already run, so it is forgotten before anything else starts a timer.
    timer_ = 0;
    if (!Serves(way, press))
        return;
    WayFailed(ways_[way].name + " did not answer within " + SecondsText(*ways_[way].patience), false);
}

void SnapshotPolicy::Finish(Result result)
{
    StopTimer();
    // The callback is moved out and the press cleared first, so that `done` may make a new Request
    // from inside the call.
    Done done = std::move(press_->done);
    press_.reset();
    done(std::move(result));
}

void SnapshotPolicy::StopTimer()
{
    if (timer_ != 0)
        scheduler_.Cancel(timer_);
    timer_ = 0;
}

} // namespace lupix::capture
