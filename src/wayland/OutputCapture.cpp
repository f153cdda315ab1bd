#include "OutputCapture.h"

#include "OutputComposition.h"

#include <QImage>

#include <stdexcept>

namespace lupix::wayland {

OutputCapture::OutputCapture(std::chrono::milliseconds patience)
    : patience_(patience)
    , answer_([this] { copies_.clear(); })
{
}

OutputCapture::~OutputCapture()
{
    copies_.clear();
    buffers_.clear();
}

void OutputCapture::Request(CaptureDone done)
{
    // The connection may have broken since the last press without a word from the event loop yet.
    if (connection_ != nullptr)
        connection_->Read();
    const int request
        = answer_.Start(std::move(done), patience_, { {}, "the compositor did not copy the screen in time" });
    copies_.clear();
    if (connection_ != nullptr && !connection_->Broken().empty()) {
        // The compositor went, or refused something: this press starts afresh, perhaps with a new one.
        buffers_.clear();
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
    connection_->Flush();
}

ShmBuffer* OutputCapture::BufferFor(std::size_t output, const BufferShape& shape)
{
    std::unique_ptr<ShmBuffer>& buffer = buffers_[output];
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
    for (const Copy& copy : copies_)
        if (!copy.layout)
            return;
    Finish();
}

void OutputCapture::Finish()
{
    std::vector<OutputPicture> pictures;
    for (std::size_t index = 0; index < copies_.size(); ++index) {
        const BufferShape& shape = buffers_[index]->Shape();
        pictures.push_back({ buffers_[index]->Pixels(), shape.width, shape.height, shape.stride, shape.format,
            copies_[index].layout->yInverted, copies_[index].layout->transform, copies_[index].place });
    }
    QImage picture;
    try {
        picture = ScreenPicture(ComposeScreen(pictures));
    } catch (const std::exception& e) {
        Fail(std::string("the compositor's pictures of the monitors do not fit together (") + e.what() + ")");
        return;
    }
    answer_.Give({ picture, {} });
}

void OutputCapture::Fail(std::string failure) { answer_.Give({ {}, std::move(failure) }); }

} // namespace lupix::wayland
