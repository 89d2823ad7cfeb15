/*
 * Appends little-endian values, raw bytes and text to a byte vector that bytes() exposes and
 * take() moves out.
 */
#include "platform/core/BytesWriter.hpp"

#include <bit>

namespace platform::core {

void BytesWriter::writeByte(std::int32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }

// Low byte first: 0x1234 writes 34 12, and any bits above 16 are dropped.
void BytesWriter::writeInt16(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void BytesWriter::writeInt32(std::int32_t value) { writeUInt32(static_cast<std::uint32_t>(value)); }

void BytesWriter::writeUInt32(std::uint32_t value) {
    // Shifts of 0, 8, 16 and 24 emit the low byte first: 0x01020304 writes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Rounds to float and writes its bits as an unsigned integer, so 1.0 writes 00 00 80 3F.
void BytesWriter::writeFloat(double value) { writeUInt32(std::bit_cast<std::uint32_t>(static_cast<float>(value))); }

void BytesWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    // Copy first: the bytes may be this writer's own, which move when the vector grows.
    const std::vector<std::uint8_t> run(bytes.begin(), bytes.end());
    bytes_.insert(bytes_.end(), run.begin(), run.end());
}

void BytesWriter::writeString(std::string_view text) {
    bytes_.insert(bytes_.end(), reinterpret_cast<const std::uint8_t*>(text.data()),
                  reinterpret_cast<const std::uint8_t*>(text.data()) + text.size());
}

}  // namespace platform::core
