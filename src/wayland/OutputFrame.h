#pragma once

#include "CompositorConnection.h"
#include "ShmBuffer.h"

#include <functional>
#include <memory>
#include <string>

namespace lupix::wayland {

// How a copied frame lies in its buffer.
struct FrameLayout {
    bool yInverted = false;
    std::uint32_t transform = 0; // wl_output.transform
};

// What a frame asks of its owner and tells it, each from the event loop.
struct FrameEvents {
    // A buffer of this shape to copy into; nothing, with the failure said, when none can be had.
    std::function<ShmBuffer*(const BufferShape&)> buffer;
    std::function<void(FrameLayout)> ready;
    std::function<void(std::string)> failed;
};

// One copy of one output into shared memory, through whichever protocol the compositor offers:
// ext-image-copy-capture where it does, else wlr-screencopy. The copy is asked for at once;
// whatever the compositor has not answered when the object goes is forgotten.
class OutputFrame {
public:
    virtual ~OutputFrame() = default;
    // Nothing when the compositor offers neither protocol.
    static std::unique_ptr<OutputFrame> Start(
        const CompositorConnection& connection, const CompositorOutput& output, FrameEvents events);
};

} // namespace lupix::wayland
