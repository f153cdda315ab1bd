#pragma once

#include <cstdint>
#include <memory>
#include <span>

// One axis of a stretch: which source pixels feed each destination pixel.
namespace lupix::raster::stretch {

// The source pixels [begin, begin + count) that feed one destination pixel.
struct SourceRun {
    int begin;
    int count;

    friend bool operator==(const SourceRun&, const SourceRun&) = default;
};

// Storage for the runs of an axis, kept from one stretch to the next so that a stretch no
// longer than one before it allocates nothing. It grows uninitialised: every run is written
// once, and zeroing them first is a cost small stretches notice.
class RunBuffer {
public:
    // Room for at least `count` runs; what it held before is lost when it grows.
    SourceRun* Reserve(std::size_t count);

private:
    std::unique_ptr<SourceRun[]> runs_;
    std::size_t capacity_ = 0;
};

// One axis of a stretch: the destination pixels [first, last) that have a source pixel
// inside the source bitmap, and the run that feeds each of them, held in a RunBuffer.
struct Axis {
    int first = 0;
    int last = 0;
    SourceRun* runs = nullptr;

    std::span<SourceRun> Runs() const { return { runs, static_cast<std::size_t>(last - first) }; }
};

// destinationStart and destinationLength (> 0) are in device pixels; sourceStart and
// sourceLength (> 0) in source pixels; visibleLength is the destination bitmap's extent and
// sourceLimit the source bitmap's. The runs are written into `storage`.
Axis BuildAxis(std::int64_t destinationStart, std::int64_t destinationLength, std::int64_t sourceStart,
    std::int64_t sourceLength, bool mirror, int visibleLength, int sourceLimit, RunBuffer& storage);

} // namespace lupix::raster::stretch
