/*
 * Asks the compositor for one copy of one output and turns its events into the owner's three
 * callbacks. Two implementations, one for each protocol, follow the same path: gather the offered
 * shape or formats, ask the owner for a matching buffer, request the copy, then report ready with
 * the layout, or failed. Start picks between them by what the connection has bound. The listeners
 * hold a bare pointer to the object, so it must stay at one address until its destructor destroys
 * the protocol objects.
 */
#include "OutputFrame.h"

#include "capture/PictureComposition.h"

#include <cstdio>
#include <optional>

namespace lupix::wayland {

namespace {

// Why a frame cannot be copied when the compositor offered no shared-memory format Lupix reads;
// `unreadable`, one it offered.
std::string NoReadableFormat(std::optional<std::uint32_t> unreadable)
{
    // An empty value means that no shared-memory format was offered at all, which needs a
    // different message from a format that was offered but is unreadable.
    if (!unreadable)
        return "the compositor copies the screen only into graphics memory, not into shared memory";
    // The text takes 10 characters and a terminator, so 16 bytes hold any value: 1 prints as
    // 0x00000001.
    char name[16];
    std::snprintf(name, sizeof name, "0x%08x", *unreadable);
    return std::string("the compositor copies the screen only in a pixel format Lupix cannot read (") + name + ")";
}

// wlr-screencopy: the compositor says the buffer's shape (since version 3 ending with
// buffer_done); the copy goes into a buffer of that shape.
class ScreencopyFrame : public OutputFrame {
public:
    ScreencopyFrame(const CompositorConnection& connection, const CompositorOutput& output, FrameEvents events)
        : events_(std::move(events))
        , version_(connection.ScreencopyVersion())
        , transform_(output.transform)
        , frame_(protocol::CaptureOutput(connection.Screencopy(), false, output.output))
    {
        protocol::AddListener(frame_, &kListener, this);
    }
    // Destroying the proxy also ends its events, so none reaches this object after it has gone.
    ~ScreencopyFrame() override { protocol::Destroy(frame_); }

private:
    static ScreencopyFrame& Self(void* data) { return *static_cast<ScreencopyFrame*>(data); }

    void Offered(const BufferShape& shape)
    {
        // An unreadable format is kept only for the failure message; it does not displace a
        // readable shape already stored.
        if (capture::Readable(shape.format))
            shape_ = shape;
        else
            unreadable_ = shape.format;
    }

    void Copy()
    {
        if (!shape_) {
            events_.failed(NoReadableFormat(unreadable_));
            return;
        }
        // A null buffer means the owner has already said the failure, so nothing more is reported
        // here.
        if (ShmBuffer* buffer = events_.buffer(*shape_))
            protocol::Copy(frame_, buffer->Buffer());
    }

    // libwayland keeps the pointer to a listener, not a copy of it, so the table must outlive the
    // frame; static storage sees to that.
    static const protocol::ScreencopyFrameListener kListener;

    FrameEvents events_;
    std::uint32_t version_;
    std::uint32_t transform_; // the output's, at the press
    bool yInverted_ = false;
    std::optional<BufferShape> shape_;
    std::optional<std::uint32_t> unreadable_;
    protocol::zwlr_screencopy_frame_v1* frame_;
};

const protocol::ScreencopyFrameListener ScreencopyFrame::kListener = {
    .buffer =
        [](void* data, protocol::zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
            std::uint32_t height, std::uint32_t stride) {
            Self(data).Offered({ static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride), format });
            // Below that version no buffer_done follows, so the shape just offered is the cue to
            // copy. From that version on the copy waits for bufferDone; copying here as well would
            // ask twice.
            if (Self(data).version_ < protocol::kScreencopyBufferDoneSince)
                Self(data).Copy();
        },
    .flags = [](void* data, protocol::zwlr_screencopy_frame_v1*,
                 std::uint32_t flags) { Self(data).yInverted_ = (flags & protocol::kScreencopyYInvert) != 0; },
    .ready =
        [](void* data, protocol::zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
            // The flags event comes before ready, so yInverted_ is settled by now. This protocol
            // sends no transform with the frame, hence the one noted at the start.
            Self(data).events_.ready({ Self(data).yInverted_, Self(data).transform_ });
        },
    .failed =
        [](void* data, protocol::zwlr_screencopy_frame_v1*) {
            Self(data).events_.failed("the compositor could not copy a monitor's picture");
        },
    .damage
    = [](void*, protocol::zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linuxDmabuf = [](void*, protocol::zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .bufferDone = [](void* data, protocol::zwlr_screencopy_frame_v1*) { Self(data).Copy(); },
};

// ext-image-copy-capture: a session on the output as a source says the buffer's size and the
// formats it takes; one frame is copied into it. A session's first frame comes at once (later
// ones wait for the screen to change), so each press has a session of its own.
class ImageCopyFrame : public OutputFrame {
public:
    ImageCopyFrame(const CompositorConnection& connection, FrameEvents events, wl_output* output)
        : events_(std::move(events))
        , source_(protocol::CreateSource(connection.OutputSources(), output))
        , session_(protocol::CreateSession(connection.ImageCopyCapture(), source_))
    {
        protocol::AddListener(session_, &kSessionListener, this);
    }
    ~ImageCopyFrame() override
    {
        // Still null when the session ended before a buffer was found. The rest goes in the
        // reverse order of its creation.
        if (frame_ != nullptr)
            protocol::Destroy(frame_);
        protocol::Destroy(session_);
        protocol::Destroy(source_);
    }

private:
    static ImageCopyFrame& Self(void* data) { return *static_cast<ImageCopyFrame*>(data); }

    void Offered(std::uint32_t format)
    {
        // The lowest Preference wins, and a tie keeps the earlier offer: formats ranked 2, 0, 1 in
        // that order leave the one ranked 0.
        if (capture::Readable(format) && (!format_ || capture::Preference(format) < capture::Preference(*format_)))
            format_ = format;
        else if (!capture::Readable(format))
            unreadable_ = format;
    }

    // Runs at each done of the session, when the size and the formats have been told. frame_ is
    // set only once a buffer is in hand, so it also marks that the copy has been asked for.
    void Capture()
    {
        // Constraints sent again later change nothing for a frame already asked for.
        if (frame_ != nullptr)
            return;
        if (!format_) {
            events_.failed(NoReadableFormat(unreadable_));
            return;
        }
        // This protocol names no stride, so the rows are packed without padding: 1920 pixels of 4
        // bytes give 7680.
        const BufferShape shape { width_, height_, width_ * capture::BytesPerPixel(*format_), *format_ };
        ShmBuffer* buffer = events_.buffer(shape);
        if (buffer == nullptr)
            return;
        frame_ = protocol::CreateFrame(session_);
        protocol::AddListener(frame_, &kFrameListener, this);
        protocol::AttachBuffer(frame_, buffer->Buffer());
        // The buffer may hold an older picture, or none. Damaging all of it tells the compositor
        // that every pixel has to be written, not just what changed on the screen.
        protocol::DamageBuffer(frame_, 0, 0, width_, height_);
        protocol::Capture(frame_);
    }

    static const protocol::CaptureSessionListener kSessionListener;

    static const protocol::CaptureFrameListener kFrameListener;

    FrameEvents events_;
    // Must stay declared before session_: members are initialised in declaration order, and the
    // session is created from the source.
    protocol::ext_image_capture_source_v1* source_;
    protocol::ext_image_copy_capture_session_v1* session_;
    protocol::ext_image_copy_capture_frame_v1* frame_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::optional<std::uint32_t> format_;
    std::optional<std::uint32_t> unreadable_;
    // Only the transform is ever filled in, by the frame's event ahead of ready; yInverted keeps
    // its default of false.
    FrameLayout layout_;
};

const protocol::CaptureFrameListener ImageCopyFrame::kFrameListener = {
    .transform = [](void* data, protocol::ext_image_copy_capture_frame_v1*,
                     std::uint32_t transform) { Self(data).layout_.transform = transform; },
    .damage
    = [](void*, protocol::ext_image_copy_capture_frame_v1*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
    .presentationTime
    = [](void*, protocol::ext_image_copy_capture_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .ready
    = [](void* data, protocol::ext_image_copy_capture_frame_v1*) { Self(data).events_.ready(Self(data).layout_); },
    .failed =
        [](void* data, protocol::ext_image_copy_capture_frame_v1*, std::uint32_t reason) {
            // Stopped means that the session itself has ended; every other reason gets the general
            // message.
            Self(data).events_.failed(reason == static_cast<std::uint32_t>(protocol::CaptureFailure::Stopped)
                    ? "the compositor stopped copying a monitor"
                    : "the compositor could not copy a monitor's picture");
        },
};

const protocol::CaptureSessionListener ImageCopyFrame::kSessionListener = {
    .bufferSize =
        [](void* data, protocol::ext_image_copy_capture_session_v1*, std::uint32_t width, std::uint32_t height) {
            // Zero until this event; Capture reads both sizes at the done that closes the batch.
            Self(data).width_ = static_cast<int>(width);
            Self(data).height_ = static_cast<int>(height);
        },
    .shmFormat = [](void* data, protocol::ext_image_copy_capture_session_v1*,
                     std::uint32_t format) { Self(data).Offered(format); },
    .dmabufDevice = [](void*, protocol::ext_image_copy_capture_session_v1*, wl_array*) {},
    .dmabufFormat = [](void*, protocol::ext_image_copy_capture_session_v1*, std::uint32_t, wl_array*) {},
    .done = [](void* data, protocol::ext_image_copy_capture_session_v1*) { Self(data).Capture(); },
    .stopped =
        [](void* data, protocol::ext_image_copy_capture_session_v1*) {
            Self(data).events_.failed("the compositor stopped copying a monitor");
        },
};

} // namespace

std::unique_ptr<OutputFrame> OutputFrame::Start(
    const CompositorConnection& connection, const CompositorOutput& output, FrameEvents events)
{
    // Both globals are needed, one to make the source and one to copy from it. With only one of
    // them bound, the choice falls through to wlr-screencopy.
    if (connection.ImageCopyCapture() != nullptr && connection.OutputSources() != nullptr)
        return std::make_unique<ImageCopyFrame>(connection, std::move(events), output.output);
    if (connection.Screencopy() != nullptr)
        return std::make_unique<ScreencopyFrame>(connection, output, std::move(events));
    return nullptr;
}

} // namespace lupix::wayland
