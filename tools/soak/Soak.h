#pragma once

#include "ResidentMemory.h"
#include "lens/Desktop.h"
#include "raster/Gdi.h"

#include <cstdint>
#include <functional>

namespace lupix::soak {

struct SoakPlan {
    std::int64_t frames = 100'000;
    // The lens options change every this many frames.
    std::int64_t framesPerOptionSet = 1'000;
    // Resident memory is also read after this many frames.
    std::int64_t earlyCheckpoint = 10'000;
    std::uint32_t seed = 1;
};

struct SoakReport {
    std::int64_t frames = 0;
    double seconds = 0;
    // Processor time the process spent, in and out of the kernel: what the frames cost
    // whatever else the machine was doing.
    double processorSeconds = 0;
    ResidentMemory atEarlyCheckpoint;
    ResidentMemory atEnd;
    // The screen after the release, pixel for pixel the snapshot taken at the press.
    bool restored = false;
    std::int64_t differingPixels = 0;
};

// The screen a soak drives: a desktop whose pointer the soak sets, and a way to read back
// what a user would see once the lens has gone. A drag without PermaMode needs nothing of the
// windows, so their services do nothing here.
class SoakScreen : public lupix::lens::Desktop {
public:
    raster::Point PointerPosition() override { return pointer_; }
    void GrabPointer() override { }
    void ReleasePointer() override { }
    void SetMainWindowFaint(bool) override { }
    void SetPointerHidden(bool) override { }
    void ShowPermaWindow(const raster::Rect&, const raster::Bitmap&, const raster::Bitmap&) override { }
    void HidePermaWindow() override { }
    bool PermaWindowVisible() const override { return false; }

    void MovePointer(raster::Point p) { pointer_ = p; }
    // Pixels that differ between what the screen shows now and `snapshot`.
    virtual std::int64_t PixelsDifferingFrom(const raster::Bitmap& snapshot) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

private:
    raster::Point pointer_ {};
};

// One long drag: the press, `plan.frames` mouse moves along a random path that reaches past
// the screen's edges, the lens options changed every `plan.framesPerOptionSet` frames (the
// first set is the heaviest the menu allows, so that the early memory reading already
// includes the largest buffers), then the release.
SoakReport RunSoak(SoakScreen& screen, const SoakPlan& plan);

} // namespace lupix::soak
