#pragma once

#include "CaptureWay.h"
#include "Scheduler.h"
#include "ShownPicture.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lupix::capture {

// How many of the frozen screen's pixels span how many of the X screen's, along one axis.
struct PixelRatio {
    std::int64_t devicePixels = 1;
    std::int64_t screenPixels = 1;

    // `pixels` of the X screen in the frozen screen's, rounded half up.
    int Of(std::int64_t pixels) const
    {
        return static_cast<int>((pixels * devicePixels * 2 + screenPixels) / (screenPixels * 2));
    }
    friend bool operator==(const PixelRatio&, const PixelRatio&) = default;
};

// The frozen screen's pixels against the X screen's: one for one where the lens is drawn on the
// X screen; where it is drawn on the compositor's own surfaces at their device pixels, the
// device pixels of the box around the monitors over its X pixels, each way (1280 over 640 for
// sway's scale 2, whose Xwayland works in the layout's units; Xwayland may make a monitor a few
// pixels narrower than the layout has it, so the two axes are told apart).
struct Magnification {
    PixelRatio across;
    PixelRatio down;

    friend bool operator==(const Magnification&, const Magnification&) = default;
};

// How the snapshot of one press is had from the ways of capturing the screen.
//
// The ways are asked in their order until one gives pictures or a conclusive answer (a user's
// refusal in the desktop's dialog: no other way may ask again); the last one's failure is the
// answer otherwise. A way that takes longer than its patience counts as failed (one that may
// show the user a dialog has none). The monitors' pictures are composed once into the frozen
// screen, the size of the box around the monitors, black where none lies. A picture that still
// holds the perma window's last lens (hidden just before, but not yet off the compositor's
// screen) is asked for again after a delay, a few times. Monitors that changed between the
// request and the answer fail the press: the pictures no longer fit the screen.
//
// One press at a time: a request while another waits answers the older one at once ("a newer
// press took its place"). A way is never asked while it owes an answer: a press that comes while
// a way still works for an earlier one waits for that answer, which is older than the press, and
// then asks again. Every request gets exactly one answer; it comes from inside Request where a
// way answers at once (the X server's root), else later from the event loop. Nothing here
// sleeps or spins an event loop.
class SnapshotPolicy {
public:
    struct Way {
        CaptureWay* way = nullptr;
        // Names the way in a failure: "the compositor's copy of the screen".
        std::string name;
        // None: as long as the way takes.
        std::optional<std::chrono::milliseconds> patience;
        // Pictures asked for in all while they still show the perma window, and the wait
        // before each again.
        int attempts = 1;
        std::chrono::milliseconds retryDelay { 0 };
    };
    // The screen's frozen picture, the size of the box around `Monitors()` magnified, or why
    // there is none.
    struct Result {
        raster::Bitmap screen;
        std::string failure;

        bool Succeeded() const { return failure.empty(); }
    };
    using Done = std::function<void(Result)>;
    // The monitors as they are now, in the X screen's coordinates.
    using Monitors = std::function<std::vector<raster::Rect>()>;

    SnapshotPolicy(std::vector<Way> ways, Scheduler& scheduler, Monitors monitors);
    ~SnapshotPolicy();
    SnapshotPolicy(const SnapshotPolicy&) = delete;
    SnapshotPolicy& operator=(const SnapshotPolicy&) = delete;

    // A snapshot for a press; its pixels are the X screen's magnified by `magnification`.
    void Request(Done done, Magnification magnification = {});
    bool Waiting() const { return press_.has_value(); }

    // The perma window now shows `picture` at `place` (the screen's coordinates); until a
    // snapshot without it arrives, the pictures are checked for it.
    void PermaPictureShown(ShownPicture shown) { perma_ = std::move(shown); }

private:
    struct Press {
        Done done;
        std::vector<raster::Rect> monitors;
        Magnification magnification;
        std::uint64_t number = 0;
        std::size_t way = 0;
        int attempts = 0;
    };

    void Ask(std::size_t way);
    void Send(std::size_t way);
    void Answered(std::size_t way, std::uint64_t press, CaptureAnswer answer);
    void TookFrozenScreen(CaptureAnswer answer);
    void WayFailed(std::string failure, bool conclusive);
    void PatienceOver(std::size_t way, std::uint64_t press);
    void Finish(Result result);
    void StopTimer();
    bool Serves(std::size_t way, std::uint64_t press) const;

    std::vector<Way> ways_;
    Scheduler& scheduler_;
    Monitors monitors_;
    std::optional<Press> press_;
    std::uint64_t presses_ = 0;
    // The current press's patience or retry delay.
    Scheduler::Token timer_ = 0;
    std::optional<ShownPicture> perma_;
    // Gone with the policy: an answer a way gives after that finds nobody.
    std::shared_ptr<const SnapshotPolicy*> self_;
};

} // namespace lupix::capture
