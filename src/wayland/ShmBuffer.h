#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lupix::wayland {

// The size and pixel format of a buffer the compositor copies into.
struct BufferShape {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint32_t format = 0;

    friend bool operator==(const BufferShape&, const BufferShape&) = default;
};

// A wl_buffer in shared memory of Lupix's own (memfd), mapped for reading what the compositor
// writes into it, or for writing what it is to show. The buffer goes with the object; the memory stays mapped until
// then.
class ShmBuffer {
public:
    // Nothing, with `failure` saying why, when the memory cannot be had or the shape does not
    // hold its pixels (rows shorter than the format's pixels need, a format Lupix cannot read).
    static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, const BufferShape& shape, std::string& failure);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    const BufferShape& Shape() const { return shape_; }
    wl_buffer* Buffer() const { return buffer_; }
    const std::uint8_t* Pixels() const { return static_cast<const std::uint8_t*>(memory_); }
    std::uint8_t* Pixels() { return static_cast<std::uint8_t*>(memory_); }

private:
    ShmBuffer(const BufferShape& shape, void* memory, std::size_t size, wl_buffer* buffer);

    BufferShape shape_;
    void* memory_;
    std::size_t size_;
    wl_buffer* buffer_;
};

} // namespace lupix::wayland
