#include "CaptureWay.h"

#include <stdexcept>

namespace lupix::capture {

void CaptureWay::Request(CaptureDone done)
{
    if (Pending())
        throw std::logic_error("a way of capturing the screen was asked again before it had answered");
    if (!done)
        throw std::invalid_argument("a request for a picture of the screen needs somewhere to answer");
    done_ = std::move(done);
    const std::uint64_t request = ++requests_;
    Begin([this, request](CaptureAnswer answer) { Deliver(request, std::move(answer)); });
}

void CaptureWay::Deliver(std::uint64_t request, CaptureAnswer answer)
{
    // A second answer to the same request, or one to a request before it, finds nobody.
    if (request != requests_ || !done_)
        return;
    CaptureDone done = std::move(done_);
    done_ = nullptr;
    done(std::move(answer));
}

} // namespace lupix::capture
