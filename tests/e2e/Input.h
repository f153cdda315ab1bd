#pragma once

#include "raster/Geometry.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

// The user's hands: the pointer and the keyboard of one display, driven by xdotool through
// the XTEST extension, as real devices would. Every call returns once xdotool has sent its
// events; what the program does with them the caller waits for. A failing xdotool throws
// std::runtime_error. Points are given where the tests see them (the root window of the
// tests' connection); `toDevice` gives where xdotool must put the pointer to reach one, for a
// desktop whose pointer device counts other pixels than that root window (a scaled output).
class Input {
public:
    using PointerPlace = std::function<lupix::raster::Point(lupix::raster::Point)>;
    explicit Input(std::vector<std::string> environment, PointerPlace toDevice = {});
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    // Lets go of any button still held, so that a failed test leaves no drag behind.
    ~Input();

    void MoveTo(lupix::raster::Point to);
    // Moves through every point in order, in one burst, as a quick hand does.
    void MoveThrough(const std::vector<lupix::raster::Point>& points);
    void Press(int button);
    // Moves and presses at once, leaving no time for a tooltip to come up first.
    void PressAt(lupix::raster::Point at, int button);
    void Release(int button);
    void Click(int button);
    // A click with a key held through it ("shift" and the wheel, say).
    void ClickHolding(const std::string& key, int button);
    // Key names as X knows them ("Return", "Down", "ctrl+a"), pressed and released in order.
    void Keys(const std::vector<std::string>& names);
    void Type(const std::string& text);
    void ReleaseHeldButtons();
    // The display went away: whatever was held went with it.
    void ForgetHeldButtons() { heldButtons_.clear(); }
    // Where the last motion sent the pointer, if any went out.
    std::optional<lupix::raster::Point> LastMotionTo() const { return lastMotionTo_; }

private:
    void Run(std::vector<std::string> arguments);

    // The argument pair of xdotool's mousemove for `to`.
    std::vector<std::string> MoveArguments(lupix::raster::Point to) const;

    std::vector<std::string> environment_;
    PointerPlace toDevice_;
    std::set<int> heldButtons_;
    std::optional<lupix::raster::Point> lastMotionTo_;
};

} // namespace e2e
