#pragma once

#include "VideoFrame.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lupix::wayland {

// The first picture of each of a few PipeWire video streams, read into memory of our own.
// Qt-free: the owner watches EventFd() in its event loop and calls Dispatch() when it is
// readable; everything happens on that thread. Buffers are taken as shared memory (the desktop
// copies the screen into them), so no GPU is needed.
class PipeWireFrames {
public:
    // What one Dispatch() learned about one stream: its first picture, or why it will give none.
    struct Event {
        std::size_t stream = 0;
        std::optional<raster::Bitmap> frame;
        std::string failure;
    };

    // Connects to the PipeWire remote on `fd` (taken over; -1 for the user's own PipeWire
    // daemon). On failure Failure() says why and nothing else works.
    explicit PipeWireFrames(int fd);
    ~PipeWireFrames();
    PipeWireFrames(const PipeWireFrames&) = delete;
    PipeWireFrames& operator=(const PipeWireFrames&) = delete;

    const std::string& Failure() const;
    // Starts reading the stream of PipeWire node `node`; its events carry the number of the
    // stream, counted from 0 in the order they were added.
    void AddStream(std::uint32_t node);
    int EventFd() const;
    // Handles what PipeWire sent, and returns what came of it. The events are values, so the
    // owner may delete this object while it goes through them.
    std::vector<Event> Dispatch();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace lupix::wayland
