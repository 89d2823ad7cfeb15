#pragma once
// Identity of a callback. std::function cannot be compared, so every callback carries a key:
// a bound method is identified by its object and member function (two bindings of the same
// method on the same object are equal), a plain function by its address, and any other
// callable by a serial number given when it was wrapped (so two lambdas are never equal,
// while copies of one wrapped lambda are).

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace platform::core {

struct CallbackKey {
    const void* object = nullptr;
    std::array<unsigned char, 16> code{};
    std::uint64_t serial = 0;

    friend bool operator==(const CallbackKey&, const CallbackKey&) = default;

    /// A key equal only to its own copies.
    static CallbackKey unique() {
        static std::atomic<std::uint64_t> next{1};
        CallbackKey k;
        k.serial = next.fetch_add(1, std::memory_order_relaxed);
        return k;
    }

    /// The key of a method (any member pointer) bound to an object.
    template <class Member>
        requires std::is_member_pointer_v<Member>
    static CallbackKey member(const void* object, Member m) {
        static_assert(sizeof(Member) <= 16, "member pointer too large for a callback key");
        CallbackKey k;
        k.object = object;
        std::memcpy(k.code.data(), &m, sizeof(Member));
        return k;
    }

    /// The key of a plain function.
    template <class R, class... A>
    static CallbackKey function(R (*f)(A...)) {
        CallbackKey k;
        static_assert(sizeof(f) <= 16);
        std::memcpy(k.code.data(), &f, sizeof(f));
        return k;
    }
};

}  // namespace platform::core
