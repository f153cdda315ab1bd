/*
 * Connects to PipeWire, negotiates a raw video format for each added stream and turns its first
 * usable buffer into a bitmap. AddStream() connects a stream; the callbacks then run inside
 * Dispatch(), which iterates the loop once without waiting. They settle the format, ask for memory
 * buffers, copy out a frame, or record a failure. Frames and failures alike go through
 * Connection::Answer, which lets one event per stream into the shared list that Dispatch() hands
 * over. A setup failure is kept as text and becomes the answer of each stream added afterwards.
 */
#include "PipeWireFrames.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace lupix::wayland {

namespace {

// Formats with alpha share the layout of those with an unused fourth byte. For a format outside
// this list the stream's layout stays empty, and OnProcess hands its buffers back unread.
std::optional<capture::PixelLayout> LayoutOf(spa_video_format format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        return capture::kBGRx;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        return capture::kRGBx;
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
        return capture::kxRGB;
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
        return capture::kxBGR;
    default:
        return std::nullopt;
    }
}

// The formats we read, and any size and rate: the desktop picks from them.
const spa_pod* VideoFormats(spa_pod_builder& builder)
{
    // In the choices below, the first value is the preferred one and the next two are the bounds.
    // A rate of 0/1 stands for a variable rate, which suits a screen that sends pictures when it
    // changes.
    spa_rectangle size { 1920, 1080 };
    spa_rectangle smallest { 1, 1 };
    spa_rectangle largest { 16384, 16384 };
    spa_fraction rate { 0, 1 };
    spa_fraction slowest { 0, 1 };
    spa_fraction fastest { 1000, 1 };
    // The 9 counts the preferred format plus the eight alternatives, which is why BGRx is named
    // twice. The count must follow any change to the list, since the variadic builder reads as
    // many values as it says.
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_Format,
        SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
            SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB, SPA_VIDEO_FORMAT_ARGB,
            SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest), SPA_FORMAT_VIDEO_framerate,
        SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest)));
}

// Shared memory only: a buffer we map and read with the processor.
const spa_pod* MemoryBuffers(spa_pod_builder& builder)
{
    // The data type is a mask with one bit per buffer type, hence the shifts.
    return static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
}

void InitPipeWire()
{
    // A static local is initialised once, even if several objects are made or threads race here.
    static const bool initialised = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;
}

} // namespace

// What the PipeWire callbacks work on. They get raw pointers to this object or to one of its
// streams, so both must stay at their addresses until the listeners are removed.
struct PipeWireFrames::Connection {
    struct Stream {
        Connection* connection = nullptr;
        std::size_t index = 0;
        pw_stream* stream = nullptr;
        spa_hook listener {};
        std::optional<capture::PixelLayout> layout;
        int width = 0;
        int height = 0;
        // Set once the stream has run, and not reset: it tells the pause before the first picture
        // from one that ends the stream.
        bool streaming = false;
        bool answered = false;
    };

    pw_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    spa_hook coreListener {};
    std::string failure;
    // Held by pointer so that a Stream keeps its address when the vector grows; its listener and
    // PipeWire's callback data refer to it.
    std::vector<std::unique_ptr<Stream>> streams;
    // Filled by the callbacks and by failures in AddStream(), emptied by Dispatch().
    std::vector<Event> events;

    // The first event wins. A stream that has given its frame and is then paused or closed reports
    // nothing more, and one that has failed gives no late frame. The stream's number is filled in
    // here, so callers leave it 0.
    void Answer(Stream& stream, Event event)
    {
        if (stream.answered)
            return;
        stream.answered = true;
        event.stream = stream.index;
        events.push_back(std::move(event));
    }

    void Fail(Stream& stream, std::string why) { Answer(stream, Event { 0, std::nullopt, std::move(why) }); }

    void FailAll(const std::string& why)
    {
        for (auto& stream : streams)
            Fail(*stream, why);
    }

    // An error on the core ends the whole connection and so fails all streams still unanswered;
    // errors carrying another object's id are passed over here. `res` is a negative errno value,
    // hence the sign change for strerror.
    static void OnCoreError(void* data, uint32_t id, int, int res, const char* message)
    {
        auto* self = static_cast<Connection*>(data);
        if (id == PW_ID_CORE)
            self->FailAll(
                std::string("the screen's stream broke off (") + (message ? message : std::strerror(-res)) + ")");
    }

    static void OnStateChanged(void* data, pw_stream_state old, pw_stream_state state, const char* error)
    {
        auto* stream = static_cast<Stream*>(data);
        // A stream normally goes from connecting to paused to streaming, so the first pause comes
        // with this flag still false and is no failure. After streaming, the same state takes the
        // last branch below.
        if (state == PW_STREAM_STATE_STREAMING)
            stream->streaming = true;
        if (state == PW_STREAM_STATE_ERROR)
            stream->connection->Fail(
                *stream, std::string("the screen's stream failed (") + (error ? error : "no reason given") + ")");
        else if (state == PW_STREAM_STATE_UNCONNECTED && old != PW_STREAM_STATE_UNCONNECTED)
            stream->connection->Fail(*stream, "the desktop closed the screen's stream");
        // A stream that stops after it ran gives no picture: the desktop has let it go.
        else if (state == PW_STREAM_STATE_PAUSED && stream->streaming)
            stream->connection->Fail(*stream, "the desktop paused the screen's stream");
    }

    static void OnParamChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* stream = static_cast<Stream*>(data);
        // Other parameters are of no interest, and a null Format means the format was cleared,
        // with nothing to parse.
        if (id != SPA_PARAM_Format || param == nullptr)
            return;
        spa_video_info_raw info {};
        uint32_t mediaType = 0;
        uint32_t mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
            || mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) {
            stream->connection->Fail(*stream, "the desktop offered the screen in a form Lupix cannot read");
            return;
        }
        // Take() relies on these three, so they are set before buffers are agreed on. A
        // renegotiated format comes through here again and replaces them.
        stream->layout = LayoutOf(info.format);
        stream->width = static_cast<int>(info.size.width);
        stream->height = static_cast<int>(info.size.height);
        // The reply that settles the buffers is built in this stack storage, which must live until
        // the update call below has returned.
        uint8_t storage[256];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
        const spa_pod* params[] = { MemoryBuffers(builder) };
        pw_stream_update_params(stream->stream, params, 1);
    }

    // Each buffer dequeued is queued again, even when the stream is answered or the format
    // unknown; kept back, buffers would run out on the desktop's side.
    static void OnProcess(void* data)
    {
        auto* stream = static_cast<Stream*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(stream->stream);
        if (buffer == nullptr)
            return;
        if (!stream->answered && stream->layout)
            stream->connection->Take(*stream, *buffer->buffer);
        pw_stream_queue_buffer(stream->stream, buffer);
    }

    // Copies one buffer's picture out as the stream's answer. The early returns leave the stream
    // unanswered on purpose, so a later buffer can still supply the frame.
    void Take(Stream& stream, const spa_buffer& buffer)
    {
        if (buffer.n_datas < 1 || buffer.datas[0].data == nullptr || buffer.datas[0].chunk == nullptr)
            return;
        // The header is optional metadata and null when absent; the corruption check below then
        // rests on the chunk's flags.
        const auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
        const spa_data& plane = buffer.datas[0];
        const spa_chunk& chunk = *plane.chunk;
        // A buffer with no picture (one that only moves the pointer) or a damaged one: wait for the next.
        if ((header != nullptr && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0) || chunk.size == 0
            || (chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) != 0 || chunk.offset > plane.maxsize)
            return;
        // Without a positive stride the rows are taken as tightly packed, 4 bytes a pixel: a width
        // of 1920 gives 7680 bytes.
        const std::size_t stride
            = chunk.stride > 0 ? static_cast<std::size_t>(chunk.stride) : static_cast<std::size_t>(stream.width) * 4;
        // The offset was checked against maxsize above, so the subtraction cannot wrap. With
        // maxsize 8294400, offset 4096 and a chunk size of 8294400, 8290304 bytes are left to
        // read.
        const std::size_t size = std::min<std::size_t>(chunk.size, plane.maxsize - chunk.offset);
        std::optional<raster::Bitmap> frame = ReadVideoFrame(*stream.layout, stream.width, stream.height, stride,
            static_cast<const uint8_t*>(plane.data) + chunk.offset, size);
        if (!frame) {
            Fail(stream, "the desktop sent a picture of the screen too small for its size");
            return;
        }
        Answer(stream, Event { 0, std::move(frame), {} });
    }

    static const pw_core_events& CoreEvents()
    {
        // Static because a listener keeps a pointer to this table and does not copy it. Members
        // left null are events not listened to.
        static const pw_core_events events = [] {
            pw_core_events made {};
            made.version = PW_VERSION_CORE_EVENTS;
            made.error = &OnCoreError;
            return made;
        }();
        return events;
    }

    static const pw_stream_events& StreamEvents()
    {
        static const pw_stream_events events = [] {
            pw_stream_events made {};
            made.version = PW_VERSION_STREAM_EVENTS;
            made.state_changed = &OnStateChanged;
            made.param_changed = &OnParamChanged;
            made.process = &OnProcess;
            return made;
        }();
        return events;
    }
};

// Builds loop, context and core in that order, each needing the one before. A failure leaves the
// later ones null, which the destructor and the other methods test for.
PipeWireFrames::PipeWireFrames(int fd)
    : connection_(std::make_unique<Connection>())
{
    InitPipeWire();
    Connection& c = *connection_;
    c.loop = pw_loop_new(nullptr);
    if (c.loop != nullptr)
        c.context = pw_context_new(c.loop, nullptr, 0);
    // Also true when the loop could not be made. The descriptor is closed here because PipeWire
    // has not received it yet; pw_context_connect_fd takes it over, closing it on failure as well.
    if (c.context == nullptr) {
        if (fd >= 0)
            close(fd);
        c.failure = "PipeWire could not be set up";
        return;
    }
    c.core = fd >= 0 ? pw_context_connect_fd(c.context, fd, nullptr, 0) : pw_context_connect(c.context, nullptr, 0);
    if (c.core == nullptr) {
        c.failure = std::string("PipeWire could not be reached (") + std::strerror(errno) + ")";
        return;
    }
    pw_core_add_listener(c.core, &c.coreListener, &Connection::CoreEvents(), &c);
    // The loop stays entered for the object's life: Dispatch() runs on the thread that made it.
    pw_loop_enter(c.loop);
}

PipeWireFrames::~PipeWireFrames()
{
    Connection& c = *connection_;
    for (auto& stream : c.streams) {
        if (stream->stream == nullptr)
            continue;
        // Unhooked before the stream is destroyed, so that the state changes of its teardown do
        // not call back into OnStateChanged.
        spa_hook_remove(&stream->listener);
        pw_stream_destroy(stream->stream);
    }
    // The constructor enters the loop exactly when it got a core, so this condition also pairs the
    // leave with its enter.
    if (c.core != nullptr) {
        spa_hook_remove(&c.coreListener);
        pw_core_disconnect(c.core);
        pw_loop_leave(c.loop);
    }
    if (c.context != nullptr)
        pw_context_destroy(c.context);
    if (c.loop != nullptr)
        pw_loop_destroy(c.loop);
}

const std::string& PipeWireFrames::Failure() const { return connection_->failure; }

// Reports failures as events and not to the caller: the next Dispatch() returns them, even without
// a connection. The stream is stored before anything can fail, so numbering stays in step with the
// calls.
void PipeWireFrames::AddStream(std::uint32_t node)
{
    Connection& c = *connection_;
    auto stream = std::make_unique<Connection::Stream>();
    stream->connection = &c;
    stream->index = c.streams.size();
    Connection::Stream& added = *stream;
    c.streams.push_back(std::move(stream));
    if (c.core == nullptr) {
        c.Fail(added, c.failure);
        return;
    }
    added.stream = pw_stream_new(c.core, "Lupix screen",
        pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (added.stream == nullptr) {
        c.Fail(added, "PipeWire could not make a stream");
        return;
    }
    // Listening starts before the connect, so that no state or format change is missed.
    pw_stream_add_listener(added.stream, &added.listener, &Connection::StreamEvents(), &added);
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_pod* params[] = { VideoFormats(builder) };
    // The stream is an input because it consumes the desktop's video. MAP_BUFFERS has PipeWire map
    // the memory, which gives Take() its data pointer.
    if (pw_stream_connect(added.stream, PW_DIRECTION_INPUT, node,
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1)
        < 0)
        c.Fail(added, "PipeWire could not connect to the screen's stream");
}

int PipeWireFrames::EventFd() const { return connection_->loop != nullptr ? pw_loop_get_fd(connection_->loop) : -1; }

std::vector<PipeWireFrames::Event> PipeWireFrames::Dispatch()
{
    Connection& c = *connection_;
    // A timeout of 0 handles what is ready and returns at once. The callbacks run inside this
    // call, on the caller's thread.
    if (c.core != nullptr)
        pw_loop_iterate(c.loop, 0);
    // Leaves an empty list behind, so an event is returned once.
    return std::exchange(c.events, {});
}

} // namespace lupix::wayland
