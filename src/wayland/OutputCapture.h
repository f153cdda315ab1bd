#pragma once

#include "CompositorConnection.h"
#include "OutputFrame.h"
#include "PendingAnswer.h"
#include "ShmBuffer.h"
#include "capture/CaptureWay.h"

#include <chrono>
#include <memory>
#include <vector>

namespace lupix::wayland {

// A picture of every monitor straight from a wlroots-like compositor (sway, Hyprland, river...):
// each output copied into shared memory through ext-image-copy-capture or wlr-screencopy, over a
// Wayland connection of Lupix's own, and read out upright at its own pixels, with its place in
// the compositor's layout. Nothing shows or sounds,
// and no file is written. A compositor that offers neither protocol answers with a failure at
// once; one that does not copy within the patience, with a failure then.
class OutputCapture : public capture::CaptureWay {
public:
    explicit OutputCapture(std::chrono::milliseconds patience);
    ~OutputCapture() override;

private:
    void Begin(capture::CaptureDone answer) override;
    void Capture(int request);
    ShmBuffer* BufferFor(std::size_t output, const BufferShape& shape);
    void Copied(std::size_t output, FrameLayout layout);
    void Finish();
    void Fail(std::string failure);

    std::chrono::milliseconds patience_;
    // Declared before what uses it: the frames and buffers go first, while it still runs.
    std::unique_ptr<CompositorConnection> connection_;
    // Kept from press to press, one per output, while its shape stays: a new one costs the
    // mapping and the compositor's first touch of every page.
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    struct Copy {
        std::unique_ptr<OutputFrame> frame;
        raster::Rect place;
        std::optional<FrameLayout> layout; // once copied
    };
    std::vector<Copy> copies_;
    PendingAnswer<capture::CaptureAnswer> answer_;
};

} // namespace lupix::wayland
