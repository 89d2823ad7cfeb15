// This test program's operator new takes its memory from malloc and throws std::bad_alloc when
// malloc has none, as the standard one does. AddressSanitizer's own operator new ends the process
// instead, so a read that runs out of memory could not be seen failing; with
// allocator_may_return_null the sanitizer's malloc gives null when a memory limit is reached.
// The array and aligned forms stay the library's: each pair allocates and frees alike.

#include <cstdlib>
#include <new>

extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
