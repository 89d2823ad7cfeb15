#pragma once
// The standard CRC-32 (reflected polynomial 0xEDB88320, start 0xFFFFFFFF, final complement),
// as a signed 32-bit integer.

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::core {

class Crc32 {
public:
    static std::int32_t of(std::span<const std::uint8_t> bytes);
    /// Over the bytes of the text (UTF-8 as stored).
    static std::int32_t of(std::string_view text);
};

}  // namespace platform::core
