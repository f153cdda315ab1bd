/*
 * Copies each output of the compositor into shared memory and answers with one upright picture per
 * monitor. Begin opens or reuses the connection and waits for the outputs' description, then
 * Capture starts a frame for each output. A frame asks BufferFor for its memory and reports to
 * Copied, and the last one to report leads to Finish. The connection and buffers outlast a
 * request, while `copies_` belongs to the current one. Errors on the way end the whole request
 * through Fail.
 */
#include "OutputCapture.h"

#include "capture/PictureComposition.h"

#include <stdexcept>

namespace lupix::wayland {

OutputCapture::OutputCapture(std::chrono::milliseconds patience)
    : patience_(patience)
    , answer_([this] { copies_.clear(); })
{
}

OutputCapture::~OutputCapture()
{
    // The frames go before the buffers they were given to copy into.
    copies_.clear();
    buffers_.clear();
}

void OutputCapture::Begin(capture::CaptureDone done)
{
    // The connection may have broken since the last press without a word from the event loop yet.
    if (connection_ != nullptr)
        connection_->Read();
    // The number tells this request from later ones, so that a callback arriving late can find
    // that its request is over.
    const int request
        = answer_.Start(std::move(done), patience_, { {}, "the compositor did not copy the screen in time" });
    copies_.clear();
    if (connection_ != nullptr && !connection_->Broken().empty()) {
        // The compositor went, or refused something: this press starts afresh, perhaps with a new one.
        buffers_.clear();
        // The buffers were made from this connection's wl_shm, so they are cleared before it goes.
        connection_.reset();
    }
    if (connection_ == nullptr) {
        std::string failure;
        connection_ = CompositorConnection::Open(failure);
        if (connection_ == nullptr) {
            answer_.Give({ {}, failure });
            return;
        }
        connection_->onBroken = [this](std::string why) { Fail(std::move(why)); };
    }
    // The description may come after the request has ended, or when another has begun; then
    // nothing is captured for this one.
    connection_->WhenDescribed([this, request] {
        if (answer_.Waiting(request))
            Capture(request);
    });
}

void OutputCapture::Capture(int request)
{
    const CompositorConnection& connection = *connection_;
    const bool offered = connection.Screencopy() != nullptr
        || (connection.ImageCopyCapture() != nullptr && connection.OutputSources() != nullptr);
    if (!offered || connection.Shm() == nullptr) {
        Fail("the compositor offers no way to copy the screen into shared memory (neither ext-image-copy-capture "
             "nor wlr-screencopy)");
        return;
    }
    const auto& outputs = connection.Outputs();
    if (outputs.empty()) {
        Fail("the compositor shows no monitor");
        return;
    }
    buffers_.resize(outputs.size());
    // Sized for all outputs before the first frame starts: an output whose frame has not reported
    // yet counts as missing in Copied, so an early frame cannot finish the answer alone.
    copies_.resize(outputs.size());
    for (std::size_t index = 0; index < outputs.size(); ++index) {
        copies_[index].place = outputs[index]->Place();
        if (copies_[index].place.IsEmpty()) {
            Fail("the compositor has not said where a monitor lies");
            return;
        }
        copies_[index].frame = OutputFrame::Start(connection, *outputs[index],
            { [this, index](const BufferShape& shape) { return BufferFor(index, shape); },
                [this, index](FrameLayout layout) { Copied(index, layout); },
                [this, request](std::string failure) {
                    if (answer_.Waiting(request))
                        Fail(std::move(failure));
                } });
    }
    // Sends the requests of all the frames together, once the last has been started.
    connection_->Flush();
}

ShmBuffer* OutputCapture::BufferFor(std::size_t output, const BufferShape& shape)
{
    std::unique_ptr<ShmBuffer>& buffer = buffers_[output];
    // A buffer of the same shape serves again from one request to the next; a new mode or format
    // replaces it.
    if (buffer == nullptr || buffer->Shape() != shape) {
        std::string failure;
        buffer = ShmBuffer::Create(connection_->Shm(), shape, failure);
        if (buffer == nullptr) {
            Fail(failure);
            return nullptr;
        }
    }
    return buffer.get();
}

void OutputCapture::Copied(std::size_t output, FrameLayout layout)
{
    copies_[output].layout = layout;
    // The answer waits for the slowest output: with three monitors, the first two calls return
    // here and the third goes on to Finish.
    for (const Copy& copy : copies_)
        if (!copy.layout)
            return;
    Finish();
}

void OutputCapture::Finish()
{
    capture::CaptureAnswer answer;
    for (std::size_t index = 0; index < copies_.size(); ++index) {
        const BufferShape& shape = buffers_[index]->Shape();
        const FrameLayout& layout = *copies_[index].layout;
        // Upright at the buffer's own pixels: a quarter turn swaps its sides.
        const bool quarter = (layout.transform & 1) != 0;
        // Odd transforms are the quarter turns: a 1920 x 1080 buffer with transform 1 gives an
        // upright picture of 1080 x 1920.
        const raster::Rect upright { 0, 0, quarter ? shape.height : shape.width, quarter ? shape.width : shape.height };
        const capture::OutputPicture picture { buffers_[index]->Pixels(), shape.width, shape.height, shape.stride,
            shape.format, layout.yInverted, layout.transform, upright };
        try {
            answer.monitors.push_back({ capture::ComposeScreen({ &picture, 1 }), copies_[index].place });
        } catch (const std::exception& e) {
            // One unreadable monitor fails the whole request; the pictures composed before it are
            // dropped with `answer`.
            Fail(std::string("the compositor's picture of a monitor cannot be read (") + e.what() + ")");
            return;
        }
    }
    answer_.Give(std::move(answer));
}

void OutputCapture::Fail(std::string failure) { answer_.Give({ {}, std::move(failure) }); }

} // namespace lupix::wayland
