#pragma once
// Picture pixels (0xAARRGGBB) in storage that comes zeroed from the system. A buffer made from a
// count alone is that many transparent pixels that are never written: a picture whose frames
// cover a small part of it costs the memory pages they draw on, not its whole size.
//
// A large buffer is mapped from the system on its own rather than taken from the heap. Its fresh
// pages are known to be zero, so nothing has to clear them, and it goes back to the system as
// soon as it is freed. It lies between two inaccessible pages and ends exactly where the second
// one starts, so that writing past its end, or far before its start, stops the program.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace platform::core {

class PixelBuffer {
public:
    using value_type = std::uint32_t;
    using size_type = std::size_t;
    using iterator = std::uint32_t*;
    using const_iterator = const std::uint32_t*;

    /// Buffers of at least this many bytes are mapped on their own.
    static constexpr std::size_t mappedFromBytes = std::size_t{1} << 20;

    PixelBuffer() noexcept = default;
    /// count transparent (zero) pixels. std::bad_alloc when the memory cannot be had.
    explicit PixelBuffer(std::size_t count);
    /// count pixels of the given value (zero ones are left as the fresh storage holds them).
    PixelBuffer(std::size_t count, std::uint32_t value);
    template <std::forward_iterator It>
    PixelBuffer(It first, It last) : PixelBuffer(static_cast<std::size_t>(std::distance(first, last))) {
        std::copy(first, last, data_);
    }
    PixelBuffer(std::initializer_list<std::uint32_t> values) : PixelBuffer(values.begin(), values.end()) {}
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    /// count pixels of the given value in place of the present ones.
    void assign(std::size_t count, std::uint32_t value);
    /// count pixels: the first ones as they are, any added ones zero.
    void resize(std::size_t count);

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::uint32_t* data() noexcept { return data_; }
    const std::uint32_t* data() const noexcept { return data_; }
    std::uint32_t& operator[](std::size_t index) noexcept { return data_[index]; }
    std::uint32_t operator[](std::size_t index) const noexcept { return data_[index]; }
    std::uint32_t front() const noexcept { return data_[0]; }
    std::uint32_t back() const noexcept { return data_[size_ - 1]; }
    iterator begin() noexcept { return data_; }
    iterator end() noexcept { return data_ + size_; }
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }

    void swap(PixelBuffer& other) noexcept;

    /// The same pixels in the same order, whichever storage holds them.
    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b);
    friend bool operator==(const PixelBuffer& a, const std::vector<std::uint32_t>& b);

private:
    void release() noexcept;

    std::uint32_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;   // the whole mapping, guard pages included; null for heap storage
    std::size_t mappedBytes_ = 0;
};

}  // namespace platform::core
