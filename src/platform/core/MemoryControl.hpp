#pragma once
// Memory collections and reports. There is no collector: a collection is a request that is
// counted (and lets the allocator return free memory to the system on a full one).

#include <cstdint>

namespace platform::core {

class MemoryControl {
public:
    /// Requests a collection; a full one also trims the allocator's free memory.
    static void collect(bool full);
    /// How many collections of that kind were requested since start.
    static std::int64_t collectionRequests(bool full);
    /// Bytes the program's allocations hold now.
    static std::int64_t memoryInUse();
};

}  // namespace platform::core
