#pragma once
// Little-endian reader over a byte vector (the compact map file and other little-endian data).
// Reading past the end throws EOFError and leaves the position where it was.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::core {

class BytesReader {
public:
    explicit BytesReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    explicit BytesReader(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    std::size_t length() const { return bytes_.size(); }
    std::size_t bytesAvailable() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }

    std::int32_t readByte();  // unsigned, 0 to 255
    std::int32_t readInt16();
    std::int32_t readUInt16();
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    /// A 32-bit float, widened to double.
    double readFloat();
    std::vector<std::uint8_t> readBytes(std::size_t count);
    /// `byteCount` bytes as UTF-8 text (kept as they are).
    std::string readString(std::size_t byteCount);
    /// The bytes up to the next `terminator` byte as text; the terminator is consumed and not
    /// part of the text. No terminator before the end is an end-of-data error.
    std::string readUntil(std::uint8_t terminator);

private:
    const std::uint8_t* take(std::size_t count, const char* what);

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace platform::core
