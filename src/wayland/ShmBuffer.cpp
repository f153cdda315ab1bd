#include "ShmBuffer.h"

#include "capture/PictureComposition.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace lupix::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, const BufferShape& shape, std::string& failure)
{
    // The compositor names the size; one beyond what any screen has is refused, and so are rows
    // too short for their pixels, which would be read past the memory's end.
    constexpr std::int64_t kLargest = std::int64_t { 1 } << 30;
    const std::int64_t size = std::int64_t { shape.stride } * shape.height;
    const std::int64_t rowBytes = std::int64_t { shape.width } * capture::BytesPerPixel(shape.format);
    if (shape.width <= 0 || shape.height <= 0 || shape.stride < rowBytes || rowBytes == 0 || size > kLargest) {
        failure = "the compositor asked for a buffer of " + std::to_string(shape.width) + " x "
            + std::to_string(shape.height) + " pixels, " + std::to_string(shape.stride) + " bytes a row";
        return nullptr;
    }
    const int file = memfd_create("lupix-screen", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, size) != 0) {
        failure = std::string("no shared memory for the screen's picture (") + std::strerror(errno) + ")";
        if (file >= 0)
            close(file);
        return nullptr;
    }
    void* memory = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
        failure = std::string("no shared memory for the screen's picture (") + std::strerror(errno) + ")";
        close(file);
        return nullptr;
    }
    // The pool's request carries a copy of the descriptor; the buffer keeps the pool's memory.
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, shape.width, shape.height, shape.stride, shape.format);
    wl_shm_pool_destroy(pool);
    close(file);
    return std::unique_ptr<ShmBuffer>(new ShmBuffer(shape, memory, static_cast<std::size_t>(size), buffer));
}

ShmBuffer::ShmBuffer(const BufferShape& shape, void* memory, std::size_t size, wl_buffer* buffer)
    : shape_(shape)
    , memory_(memory)
    , size_(size)
    , buffer_(buffer)
{
}

ShmBuffer::~ShmBuffer()
{
    wl_buffer_destroy(buffer_);
    munmap(memory_, size_);
}

} // namespace lupix::wayland
