#pragma once
// An allocator whose storage comes zeroed from the system (calloc), for large buffers of plain
// values that are mostly left zero, such as a picture whose frames cover a small part of it.
// Elements made without a value (a vector's count constructor, resize) are not written: they
// keep the zero the fresh storage holds, so such a buffer costs the memory pages that are
// written to, not its whole size. Elements made from a value are written as usual.
//
// A vector that is shrunk and then grown again within its storage would get back the old values
// of those elements instead of zeros; the buffers made with this allocator keep their size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::core {

template <class T>
class ZeroedAllocator {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    using value_type = T;

    ZeroedAllocator() noexcept = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        void* storage = std::calloc(count == 0 ? 1 : count, sizeof(T));
        if (storage == nullptr) throw std::bad_alloc();
        return static_cast<T*>(storage);
    }
    void deallocate(T* storage, std::size_t) noexcept { std::free(storage); }

    /// Made without a value: left as the fresh storage holds it (zero).
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept {
        return true;
    }
};

/// Picture pixels (0xAARRGGBB) in zeroed storage: `PixelVector(count)` is `count` transparent
/// pixels that cost nothing until written.
using PixelVector = std::vector<std::uint32_t, ZeroedAllocator<std::uint32_t>>;

/// The same pixels in the same order, whichever storage holds them.
inline bool operator==(const PixelVector& a, const std::vector<std::uint32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace platform::core
