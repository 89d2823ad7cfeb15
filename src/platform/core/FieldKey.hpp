#pragma once
// The key that identifies a saved field inside a module field block: a hash of the field's
// name followed directly by its type name as declared ("priority" + "Float",
// "types" + "Array<String>"). Usable at compile time.

#include <cstdint>
#include <string_view>

namespace platform::core {

class FieldKey {
public:
    /// h = h * 223 + byte over the name and then the type name (unsigned, modulo 2^32); the low
    /// 31 bits are kept and bit 31 is set to a copy of bit 30, giving a signed 32-bit key.
    static constexpr std::int32_t of(std::string_view name, std::string_view typeName) {
        std::uint32_t h = hash(hash(0, name), typeName);
        h &= 0x7FFFFFFFu;
        if (h & 0x40000000u) h |= 0x80000000u;
        return static_cast<std::int32_t>(h);
    }

private:
    static constexpr std::uint32_t hash(std::uint32_t h, std::string_view text) {
        for (char c : text) h = h * 223u + static_cast<unsigned char>(c);
        return h;
    }
};

}  // namespace platform::core
