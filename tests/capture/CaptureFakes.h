#pragma once

#include "capture/CaptureWay.h"
#include "capture/Scheduler.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace capture_fakes {

// A clock that moves only when told: the calls due by then run in the order they are due.
class FakeScheduler final : public lupix::capture::Scheduler {
public:
    Token After(std::chrono::milliseconds delay, std::function<void()> call) override
    {
        calls_.emplace(++last_, Call { now_ + delay, std::move(call) });
        return last_;
    }
    void Cancel(Token token) override { calls_.erase(token); }

    void Advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = now_ + by;
        for (;;) {
            auto next = std::min_element(
                calls_.begin(), calls_.end(), [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
            if (next == calls_.end() || next->second.due > until)
                break;
            now_ = next->second.due;
            std::function<void()> call = std::move(next->second.call);
            calls_.erase(next);
            call();
        }
        now_ = until;
    }
    std::size_t Waiting() const { return calls_.size(); }

private:
    struct Call {
        std::chrono::milliseconds due;
        std::function<void()> call;
    };
    std::map<Token, Call> calls_;
    Token last_ = 0;
    std::chrono::milliseconds now_ { 0 };
};

// A picture of `width` x `height` screen pixels, all of `colour`.
inline lupix::raster::Bitmap Filled(int width, int height, lupix::raster::ColorRef colour)
{
    lupix::raster::Bitmap picture(width, height, lupix::raster::PixelFormat::Bgrx32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.ScanLine(y) + 4 * x;
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
            pixel[3] = 0xFF;
        }
    return picture;
}

inline lupix::capture::CaptureAnswer OneMonitor(int width, int height, lupix::raster::ColorRef colour)
{
    lupix::capture::CaptureAnswer answer;
    answer.monitors.push_back({ Filled(width, height, colour), { 0, 0, width, height } });
    return answer;
}

// A way whose answers the test gives: at once (each request the next of `atOnce`), or later
// through Answer().
class FakeWay final : public lupix::capture::CaptureWay {
public:
    int requests = 0;
    std::vector<lupix::capture::CaptureAnswer> atOnce;

    // Gives the request waiting its answer, `times` times over as a faulty service might.
    void Answer(lupix::capture::CaptureAnswer answer, int times = 1)
    {
        lupix::capture::CaptureDone done = std::move(answer_);
        answer_ = nullptr;
        for (int i = 0; i < times && done; ++i) {
            lupix::capture::CaptureAnswer copy;
            copy.failure = answer.failure;
            copy.conclusive = answer.conclusive;
            for (const auto& monitor : answer.monitors)
                copy.monitors.push_back({ monitor.pixels.Clone(), monitor.place });
            done(std::move(copy));
        }
    }
    bool Asked() const { return static_cast<bool>(answer_); }

private:
    void Begin(lupix::capture::CaptureDone answer) override
    {
        ++requests;
        if (!atOnce.empty()) {
            lupix::capture::CaptureAnswer first = std::move(atOnce.front());
            atOnce.erase(atOnce.begin());
            answer(std::move(first));
            return;
        }
        answer_ = std::move(answer);
    }

    lupix::capture::CaptureDone answer_;
};

} // namespace capture_fakes
