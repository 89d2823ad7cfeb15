/*
 * Reads little-endian integers, floats, raw bytes and texts from its own copy of the bytes. Every
 * read goes through take, which checks the count against the bytes left and throws EOFError before
 * the position moves, so a failed read leaves the reader where it was.
 */
#include "platform/core/BytesReader.hpp"

#include <algorithm>
#include <bit>

#include "platform/core/ByteBuffer.hpp"

namespace platform::core {

const std::uint8_t* BytesReader::take(std::size_t count, const char* what) {
    // Comparing with bytesAvailable, which is 0 when the position lies past the end, avoids ever
    // computing a pointer from an out-of-range position.
    if (count > bytesAvailable())
        throw EOFError(std::string("End of data: cannot read ") + what + " (" + std::to_string(count) +
                       " bytes) at position " + std::to_string(position_) + ", data length " +
                       std::to_string(bytes_.size()));
    const std::uint8_t* p = bytes_.data() + position_;
    position_ += count;
    return p;
}

std::int32_t BytesReader::readByte() { return *take(1, "a byte"); }

std::int32_t BytesReader::readInt16() { return static_cast<std::int16_t>(readUInt16()); }

std::int32_t BytesReader::readUInt16() {
    const std::uint8_t* p = take(2, "a 16-bit integer");
    // Little-endian: bytes 34 12 give 0x1234.
    return p[0] | (p[1] << 8);
}

std::int32_t BytesReader::readInt32() { return static_cast<std::int32_t>(readUInt32()); }

std::uint32_t BytesReader::readUInt32() {
    const std::uint8_t* p = take(4, "a 32-bit integer");
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

double BytesReader::readFloat() {
    const std::uint8_t* p = take(4, "a 32-bit float");
    const std::uint32_t bits =
        std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    return static_cast<double>(std::bit_cast<float>(bits));
}

std::vector<std::uint8_t> BytesReader::readBytes(std::size_t count) {
    const std::uint8_t* p = take(count, "bytes");
    return {p, p + count};
}

std::string BytesReader::readString(std::size_t byteCount) {
    const std::uint8_t* p = take(byteCount, "a text");
    return {reinterpret_cast<const char*>(p), byteCount};
}

std::string BytesReader::readUntil(std::uint8_t terminator) {
    // Clamping keeps a position past the end from forming an iterator beyond the vector; the
    // search then finds nothing and throws.
    const std::size_t start = std::min(position_, bytes_.size());
    const auto end = std::find(bytes_.begin() + static_cast<std::ptrdiff_t>(start), bytes_.end(), terminator);
    if (end == bytes_.end())
        throw EOFError("End of data: no terminating byte " + std::to_string(terminator) + " after position " +
                       std::to_string(position_) + ", data length " + std::to_string(bytes_.size()));
    // Example: bytes 61 62 00, position 0 and terminator 0 give count 2, the text "ab", and
    // position 3 once the terminator is skipped.
    const auto count = static_cast<std::size_t>(end - bytes_.begin()) - start;
    std::string text = readString(count);
    position_ += 1;
    return text;
}

}  // namespace platform::core
