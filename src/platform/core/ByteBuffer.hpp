#pragma once
// Growable byte array with a read/write position: the container of every binary state record.
//
// Byte order: 32- and 16-bit integers are big-endian, 32-bit floats little-endian. The `endian`
// setting is kept as data (a stored buffer carries it) and does not change these rules.
//
// The storage may be larger than `length`; the bytes beyond `length` are always zero and the
// whole storage is reachable through storage() (stored buffers are written with their tail).
// A buffer made over N bytes has length N.
//
// Reads past `length` throw EOFError and leave the position where it was before the read.
// Writes overwrite the data at the position and grow `length` when they pass its end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Error.hpp"

namespace platform::core {

/// Reading past the end of a buffer. The reader of a snapshot catches this error, and only it.
class EOFError : public Error {
public:
    explicit EOFError(const std::string& text) : Error(text) {}
};

/// The byte-order setting of a buffer; stored as its integer value (0 is the default).
enum class Endian : std::int32_t { BigEndian = 0, LittleEndian = 1 };

class ByteBuffer {
public:
    /// The largest length a buffer may reach (positions are stored as 32-bit integers).
    static constexpr std::size_t maxLength = 0x7FFFFFFF;

    ByteBuffer() = default;
    /// A buffer over these bytes: length and storage are their count, position 0.
    explicit ByteBuffer(std::vector<std::uint8_t> bytes);

    std::size_t length() const { return length_; }
    /// Growing fills zero bytes; shrinking drops the bytes past the new length and moves the
    /// position back to the new length when it was beyond it.
    void setLength(std::size_t length);

    std::size_t position() const { return position_; }
    /// Any position is allowed; a write beyond `length` fills the gap with zero bytes.
    void setPosition(std::size_t position) { position_ = position; }

    std::size_t bytesAvailable() const { return position_ < length_ ? length_ - position_ : 0; }

    Endian endian() const { return endian_; }
    void setEndian(Endian endian) { endian_ = endian; }

    /// Empties the buffer: length, position and storage become 0.
    void clear();

    /// The bytes from 0 to `length`.
    std::span<const std::uint8_t> data() const { return {storage_.data(), length_}; }
    /// The whole storage, `length` bytes of data followed by the zero tail.
    std::span<const std::uint8_t> storage() const { return storage_; }

    std::int32_t readInt();
    std::uint32_t readUnsignedInt();
    std::int32_t readShort();
    std::int32_t readUnsignedShort();
    std::int32_t readByte();
    std::int32_t readUnsignedByte();
    /// A little-endian 32-bit float, widened to double.
    double readFloat();
    /// Reads `byteCount` bytes as UTF-8 text (the bytes are kept as they are).
    std::string readUTFBytes(std::size_t byteCount);
    /// Reads `count` bytes (0: every byte available) into `target` at `offset`, growing the
    /// target as needed; the target's position does not change.
    void readBytes(ByteBuffer& target, std::size_t offset = 0, std::size_t count = 0);

    void writeInt(std::int32_t value);
    /// Writes the low 16 bits.
    void writeShort(std::int32_t value);
    /// Writes the low 8 bits.
    void writeByte(std::int32_t value);
    /// Writes the value rounded to a 32-bit float, little-endian.
    void writeFloat(double value);
    void writeUTFBytes(std::string_view text);
    /// Writes `count` bytes of `source` from `offset` (0: every byte from `offset` to the
    /// source's length). The source may be this buffer.
    void writeBytes(const ByteBuffer& source, std::size_t offset = 0, std::size_t count = 0);
    void writeBytes(std::span<const std::uint8_t> bytes);

private:
    /// Checks that `count` bytes can be read at the position; throws EOFError otherwise.
    void requireReadable(std::size_t count, const char* what) const;
    /// Makes room for `count` bytes at the position and returns where to write them.
    std::uint8_t* prepareWrite(std::size_t count);
    void reserveStorage(std::size_t size);

    std::vector<std::uint8_t> storage_;
    std::size_t length_ = 0;
    std::size_t position_ = 0;
    Endian endian_ = Endian::BigEndian;
};

}  // namespace platform::core
