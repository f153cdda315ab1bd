/*
 * Tries the capture ways in list order, each from the previous one's answer, holding the caller's
 * callback in done_ until the final one.
 */
#include "CaptureChain.h"

namespace lupix::wayland {

CaptureChain::CaptureChain(std::vector<ScreenCapture*> ways)
    : ways_(std::move(ways))
{
}

void CaptureChain::Request(CaptureDone done)
{
    done_ = std::move(done);
    if (ways_.empty()) {
        CaptureDone finished = std::move(done_);
        finished({ {}, "there is no way to capture the screen" });
        return;
    }
    Ask(0);
}

void CaptureChain::Ask(std::size_t index)
{
    ways_[index]->Request([this, index](CaptureResult result) {
        if (result.Succeeded() || result.conclusive || index + 1 == ways_.size()) {
            // Emptied before the call, so that a callback may start a new Request without its
            // done_ being cleared afterwards.
            CaptureDone finished = std::move(done_);
            done_ = nullptr;
            finished(std::move(result));
            return;
        }
        Ask(index + 1);
    });
}

} // namespace lupix::wayland
