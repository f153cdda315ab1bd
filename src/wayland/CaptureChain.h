#pragma once

#include "Capture.h"

#include <vector>

namespace lupix::wayland {

// Asks each way of capturing in turn until one gives a picture or a conclusive answer; when
// none does, the answer is the last one's failure.
class CaptureChain : public ScreenCapture {
public:
    explicit CaptureChain(std::vector<ScreenCapture*> ways);
    void Request(CaptureDone done) override;

private:
    void Ask(std::size_t index);

    std::vector<ScreenCapture*> ways_;
    CaptureDone done_;
};

} // namespace lupix::wayland
