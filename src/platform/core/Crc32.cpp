/*
 * Computes the CRC-32 with zlib's crc32_z. It starts from zlib's initial value and returns the
 * unsigned 32-bit result reinterpreted as a signed integer; the text overload hashes the string's
 * stored bytes.
 */
#include "platform/core/Crc32.hpp"

#include <zlib.h>

namespace platform::core {

std::int32_t Crc32::of(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32_z(0L, Z_NULL, 0);
    crc = crc32_z(crc, bytes.data(), bytes.size());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
}

std::int32_t Crc32::of(std::string_view text) {
    return of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace platform::core
