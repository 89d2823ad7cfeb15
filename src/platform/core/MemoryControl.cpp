#include "platform/core/MemoryControl.hpp"

#include <malloc.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PM_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(PM_ADDRESS_SANITIZER)
// Part of the address sanitizer's runtime (declared here: GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace platform::core {

namespace {

std::atomic<std::int64_t> fullRequests{0};
std::atomic<std::int64_t> minorRequests{0};

}  // namespace

void MemoryControl::collect(bool full) {
    if (full) {
        fullRequests.fetch_add(1, std::memory_order_relaxed);
        malloc_trim(0);
    } else {
        minorRequests.fetch_add(1, std::memory_order_relaxed);
    }
}

std::int64_t MemoryControl::collectionRequests(bool full) {
    return (full ? fullRequests : minorRequests).load(std::memory_order_relaxed);
}

std::int64_t MemoryControl::memoryInUse() {
#if defined(PM_ADDRESS_SANITIZER)
    // The sanitizer's allocator serves every allocation; the C library's arena stays empty.
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Bytes in use in the heap arenas plus the blocks mapped on their own.
    return static_cast<std::int64_t>(info.uordblks) + static_cast<std::int64_t>(info.hblkhd);
#endif
}

}  // namespace platform::core
