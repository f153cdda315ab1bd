#pragma once

#include "raster/Bitmap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lupix::capture {

// One monitor's picture as the compositor made it: its own device pixels, upright, as screen
// pixels (Bgrx32), and the monitor's place in the compositor's layout, in the layout's units.
// A monitor at scale 2 in a layout of scaled units has twice as many pixels each way as its
// place has units; in a layout of pixels (X11, GNOME's default) as many as its place.
struct MonitorPicture {
    raster::Bitmap pixels;
    raster::Rect place;
};

// The answer to one request for a picture of the whole screen: every monitor's picture, or why
// there is none, as the end of a sentence ("the screenshot was refused").
struct CaptureAnswer {
    std::vector<MonitorPicture> monitors;
    std::string failure;
    // The desktop gave this answer for good: the user refused in its dialog, or the service
    // failed after it had begun. No other way may be asked then, which would show the user a
    // second dialog, or a flash.
    bool conclusive = false;

    bool Succeeded() const { return failure.empty() && !monitors.empty(); }
    static CaptureAnswer Failed(std::string why, bool conclusive = false)
    {
        CaptureAnswer answer;
        answer.failure = why.empty() ? std::string("the capture failed") : std::move(why);
        answer.conclusive = conclusive;
        return answer;
    }
};

using CaptureDone = std::function<void(CaptureAnswer)>;

// A way of asking for a picture of the whole screen: the X server's root, the compositor's own
// copy, KWin, a screen cast, a screenshot. One request at a time, and exactly one answer to
// each, which the way gives through the function Begin is handed: from inside Begin, or later
// from the event loop. Both rules are kept here, not left to each way: asking a way that has
// not answered yet is a fault of the caller and throws, and whatever a way answers beyond the
// first answer to a request goes nowhere.
class CaptureWay {
public:
    virtual ~CaptureWay() = default;

    // Asks for a picture; `done` gets the answer. Throws std::logic_error while Pending().
    void Request(CaptureDone done);
    // A request was made and has not been answered yet.
    bool Pending() const { return static_cast<bool>(done_); }

protected:
    // Starts the request; `answer` takes its one answer.
    virtual void Begin(CaptureDone answer) = 0;

private:
    void Deliver(std::uint64_t request, CaptureAnswer answer);

    CaptureDone done_;
    std::uint64_t requests_ = 0;
};

} // namespace lupix::capture
