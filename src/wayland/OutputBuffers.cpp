/*
 * Tracks, for each buffer, the pixels it has yet to take from the space, so that a draw copies
 * only those. Lack adds a change to every existing buffer, Free picks or makes one that is not
 * busy, and Draw writes what it lacks and marks it busy until the compositor's release event.
 */
#include "OutputBuffers.h"

namespace lupix::wayland {

namespace {

// The buffers that the surface draws in turn.
constexpr std::size_t kBuffers = 2;

} // namespace

OutputBuffers::OutputBuffers(wl_shm* shm)
    : shm_(shm)
{
}

OutputBuffers::~OutputBuffers() = default;

void OutputBuffers::Shape(const OutputPixels& pixels)
{
    if (pixels.device == pixels_.device && pixels.width == pixels_.width && pixels.height == pixels_.height
        && pixels.oneToOne == pixels_.oneToOne)
        return;
    pixels_ = pixels;
    // `drawn_` stays, being in space coordinates: buffers made for the new shape learn from it
    // what to draw.
    slots_.clear();
}

bool OutputBuffers::Lack(const raster::Rect& changed)
{
    // Kept even when the change misses this output, since a buffer made later starts from
    // `drawn_`.
    drawn_ = raster::Union(drawn_, changed);
    const raster::Rect part = pixels_.BufferPart(changed);
    if (part.IsEmpty())
        return false;
    for (const auto& slot : slots_)
        slot->lacks = raster::Union(slot->lacks, part);
    return true;
}

OutputBuffers::Slot* OutputBuffers::Free(std::string& failure)
{
    for (const auto& slot : slots_)
        if (!slot->busy)
            return slot.get();
    if (slots_.size() >= kBuffers)
        return nullptr;
    std::unique_ptr<ShmBuffer> buffer = ShmBuffer::Create(
        shm_, { pixels_.width, pixels_.height, pixels_.width * 4, WL_SHM_FORMAT_ARGB8888 }, failure);
    if (buffer == nullptr)
        return nullptr;
    // libwayland keeps pointers to the listener and its data, so the one is static and the other a
    // Slot on the heap, which stays put when `slots_` grows.
    static const wl_buffer_listener listener = {
        .release =
            [](void* data, wl_buffer*) {
                Slot& slot = *static_cast<Slot*>(data);
                slot.busy = false;
                if (slot.owner->onReleased)
                    slot.owner->onReleased();
            },
    };
    slots_.push_back(std::make_unique<Slot>(Slot { this, std::move(buffer), false, pixels_.BufferPart(drawn_) }));
    wl_buffer_add_listener(slots_.back()->buffer->Buffer(), &listener, slots_.back().get());
    return slots_.back().get();
}

raster::Rect OutputBuffers::Draw(Slot& slot, const raster::Bitmap& space)
{
    const raster::Rect part = slot.lacks;
    pixels_.Write(space, slot.buffer->Pixels(), slot.buffer->Shape().stride, part);
    for (const auto& other : slots_)
        if (other.get() != &slot)
            other->lacks = raster::Union(other->lacks, part);
    slot.lacks = {};
    slot.busy = true;
    return part;
}

} // namespace lupix::wayland
