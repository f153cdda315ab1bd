#pragma once

#include "OutputPixels.h"
#include "ShmBuffer.h"

#include "raster/Bitmap.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lupix::wayland {

// The shared-memory buffers that show one output's part of the device space, kept from one
// surface to the next while the space stays: a press then draws only what changed since the
// buffer was last drawn, in memory that is already there. Two take turns: one is drawn while the
// compositor may still read the other. Each knows what it lacks of the space's pixels.
class OutputBuffers {
public:
    struct Slot {
        OutputBuffers* owner;
        std::unique_ptr<ShmBuffer> buffer;
        bool busy = false; // the compositor holds it
        raster::Rect lacks; // of the buffer: what it has not drawn of the space since
    };

    explicit OutputBuffers(wl_shm* shm);
    ~OutputBuffers();
    OutputBuffers(const OutputBuffers&) = delete;
    OutputBuffers& operator=(const OutputBuffers&) = delete;

    // How the buffers take the space's pixels; buffers of another shape go.
    void Shape(const OutputPixels& pixels);
    const OutputPixels& Pixels() const { return pixels_; }
    // `changed` (space coordinates) is to be drawn by every buffer; false when it is not on
    // this output, or the buffers have no shape yet.
    bool Lack(const raster::Rect& changed);
    // A buffer the compositor does not hold, made when there are fewer than two; nothing while
    // both are held, or, with `failure` saying why, when no memory can be had.
    Slot* Free(std::string& failure);
    // Brings `slot` up to date with `space` and hands it to the compositor; returns the part of
    // the buffer drawn.
    raster::Rect Draw(Slot& slot, const raster::Bitmap& space);

    // Runs when the compositor gives a buffer back: the surface showing them draws what waits.
    std::function<void()> onReleased;

private:
    wl_shm* shm_;
    OutputPixels pixels_;
    // All of the space that has been drawn since it was clear (space coordinates): a new buffer,
    // clear too (fresh shared memory is zero, transparent), lacks no more than that.
    raster::Rect drawn_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

} // namespace lupix::wayland
