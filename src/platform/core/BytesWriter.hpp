#pragma once
// Little-endian writer appending to a byte vector.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::core {

class BytesWriter {
public:
    void writeByte(std::int32_t value);   // the low 8 bits
    void writeInt16(std::int32_t value);  // the low 16 bits
    void writeInt32(std::int32_t value);
    void writeUInt32(std::uint32_t value);
    /// The value rounded to a 32-bit float.
    void writeFloat(double value);
    void writeBytes(std::span<const std::uint8_t> bytes);
    /// The UTF-8 bytes of the text, without terminator.
    void writeString(std::string_view text);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace platform::core
