/*
 * Manages the pixel storage. Small buffers come zeroed from calloc. Buffers of mappedFromBytes or
 * more get their own anonymous mapping with a guard page on each side, and mapping_ tells release
 * which of the two to free. Copy, move, assign and resize all build a fresh buffer and then swap
 * it in, so a failed allocation leaves the old pixels untouched.
 */
#include "platform/core/PixelBuffer.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace platform::core {

namespace {

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

PixelBuffer::PixelBuffer(std::size_t count) {
    if (count == 0) return;
    // Keeps count * 4 within ptrdiff_t, so the byte count cannot overflow and pointer differences
    // over the buffer stay valid.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(std::uint32_t))
        throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (bytes < mappedFromBytes) {
        data_ = static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)));
        if (data_ == nullptr) throw std::bad_alloc();
    } else {
        const std::size_t page = pageSize();
        // Rounded up to whole pages; for example, 1,048,580 bytes with 4096-byte pages gives
        // 1,052,672 usable bytes and 1,060,864 in total.
        const std::size_t usable = (bytes + page - 1) / page * page;
        const std::size_t total = usable + 2 * page;
        void* mapping = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) throw std::bad_alloc();
        auto* usableStart = static_cast<unsigned char*>(mapping) + page;
        if (mprotect(usableStart, usable, PROT_READ | PROT_WRITE) != 0) {
            munmap(mapping, total);
            throw std::bad_alloc();
        }
        mapping_ = mapping;
        mappedBytes_ = total;
        // Placed at the end of the usable pages so the last pixel touches the trailing guard page;
        // the unused slack (4092 bytes in the example above) lies before the pixels.
        data_ = reinterpret_cast<std::uint32_t*>(usableStart + (usable - bytes));
    }
    size_ = count;
}

PixelBuffer::PixelBuffer(std::size_t count, std::uint32_t value) : PixelBuffer(count) {
    if (value != 0) std::fill_n(data_, size_, value);
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_) {
    if (size_ != 0) std::memcpy(data_, other.data_, size_ * sizeof(std::uint32_t));
}

// The defaulted fields leave this object empty, so the swap hands other an empty buffer.
PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept { swap(other); }

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) {
        PixelBuffer copy(other);
        swap(copy);
    }
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        PixelBuffer taken(std::move(other));
        swap(taken);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { release(); }

void PixelBuffer::assign(std::size_t count, std::uint32_t value) {
    PixelBuffer made(count, value);
    swap(made);
}

void PixelBuffer::resize(std::size_t count) {
    if (count == size_) return;
    PixelBuffer made(count);
    // Copies the shorter of the two lengths; pixels added beyond the old size stay zero from the
    // fresh storage.
    if (count != 0 && size_ != 0) std::memcpy(made.data_, data_, std::min(count, size_) * sizeof(std::uint32_t));
    swap(made);
}

void PixelBuffer::swap(PixelBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapping_, other.mapping_);
    std::swap(mappedBytes_, other.mappedBytes_);
}

void PixelBuffer::release() noexcept {
    if (mapping_ != nullptr)
        munmap(mapping_, mappedBytes_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = 0;
    mapping_ = nullptr;
    mappedBytes_ = 0;
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

bool operator==(const PixelBuffer& a, const std::vector<std::uint32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace platform::core
