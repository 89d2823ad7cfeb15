/*
 * Implements a growable byte array whose storage can be longer than its length, with every byte
 * past the length kept at zero. Because of that, growing the length or writing past it never needs
 * to clear memory. Reads go through requireReadable, which throws before the position moves, so a
 * failed read leaves the buffer as it was. Writes go through prepareWrite, which checks the
 * maxLength limit, grows the storage through reserveStorage and extends the length. Integers are
 * big-endian and floats little-endian; each signed read is built on its unsigned read by a
 * narrowing cast.
 */
#include "platform/core/ByteBuffer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::core {

namespace {

std::string sizeText(std::size_t n) { return std::to_string(n); }

}  // namespace

// length_ is set from storage_.size() after the move; this works because storage_ is declared
// before length_ and members are initialised in declaration order.
ByteBuffer::ByteBuffer(std::vector<std::uint8_t> bytes) : storage_(std::move(bytes)), length_(storage_.size()) {
    if (length_ > maxLength) throw Error("ByteBuffer: " + sizeText(length_) + " bytes exceed the largest length");
}

// Only grows, and new storage is zero-filled, which keeps the zero tail. Example: storage 100 and
// size 101 give grown 150, so the storage becomes 150; from empty storage grown is 0 and the
// storage becomes exactly size.
void ByteBuffer::reserveStorage(std::size_t size) {
    if (size <= storage_.size()) return;
    if (size > maxLength) throw Error("ByteBuffer: a length of " + sizeText(size) + " bytes exceeds the largest length");
    // Grow by half again so that appending stays cheap without doubling the stored tail.
    const std::size_t grown = std::min(maxLength, storage_.size() + storage_.size() / 2);
    storage_.resize(std::max(size, grown), 0);
}

// Growing needs no fill, since the bytes between the old and new length already lie in the zero
// tail. Shrinking zeroes the dropped bytes so the tail stays zero and storage() shows no stale
// data.
void ByteBuffer::setLength(std::size_t length) {
    if (length > length_) {
        reserveStorage(length);
    } else {
        std::fill(storage_.begin() + static_cast<std::ptrdiff_t>(length),
                  storage_.begin() + static_cast<std::ptrdiff_t>(length_), std::uint8_t{0});
        position_ = std::min(position_, length);
    }
    length_ = length;
}

void ByteBuffer::clear() {
    storage_.clear();
    storage_.shrink_to_fit();
    length_ = 0;
    position_ = 0;
}

void ByteBuffer::requireReadable(std::size_t count, const char* what) const {
    if (count <= bytesAvailable()) return;
    throw EOFError(std::string("End of data: cannot read ") + what + " (" + sizeText(count) + " bytes) at position " +
                   sizeText(position_) + ", buffer length " + sizeText(length_));
}

std::uint8_t* ByteBuffer::prepareWrite(std::size_t count) {
    // The limit is checked as a subtraction so that position_ + count cannot overflow size_t.
    if (position_ > maxLength || count > maxLength - position_)
        throw Error("ByteBuffer: writing " + sizeText(count) + " bytes at position " + sizeText(position_) +
                    " exceeds the largest length");
    // Example: length 4, position 10 and count 2 give end 12; the storage grows to at least 12,
    // the length becomes 12 and bytes 4 to 9 stay zero.
    const std::size_t end = position_ + count;
    reserveStorage(end);
    // Bytes between the old length and the position are already zero (the tail is kept zero).
    length_ = std::max(length_, end);
    // The pointer is taken after reserveStorage because resizing may move the storage.
    std::uint8_t* at = storage_.data() + position_;
    position_ = end;
    return at;
}

// The unsigned value is converted to int32, so bytes FF FF FF FF read as -1.
std::int32_t ByteBuffer::readInt() { return static_cast<std::int32_t>(readUnsignedInt()); }

std::uint32_t ByteBuffer::readUnsignedInt() {
    requireReadable(4, "a 32-bit integer");
    const std::uint8_t* p = storage_.data() + position_;
    position_ += 4;
    // Big-endian: bytes 01 02 03 04 give 0x01020304.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Narrowing to int16 sign-extends: bytes FF FE read as -2 here and as 65534 from
// readUnsignedShort.
std::int32_t ByteBuffer::readShort() { return static_cast<std::int16_t>(readUnsignedShort()); }

std::int32_t ByteBuffer::readUnsignedShort() {
    requireReadable(2, "a 16-bit integer");
    const std::uint8_t* p = storage_.data() + position_;
    position_ += 2;
    return (p[0] << 8) | p[1];
}

// Byte FF reads as -1 here and as 255 from readUnsignedByte.
std::int32_t ByteBuffer::readByte() { return static_cast<std::int8_t>(readUnsignedByte()); }

std::int32_t ByteBuffer::readUnsignedByte() {
    requireReadable(1, "a byte");
    return storage_[position_++];
}

double ByteBuffer::readFloat() {
    requireReadable(4, "a 32-bit float");
    const std::uint8_t* p = storage_.data() + position_;
    position_ += 4;
    const std::uint32_t bits =
        std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    // Little-endian, unlike the integer reads; widening a float to double is exact.
    return static_cast<double>(std::bit_cast<float>(bits));
}

std::string ByteBuffer::readUTFBytes(std::size_t byteCount) {
    requireReadable(byteCount, "a UTF-8 text");
    std::string text(reinterpret_cast<const char*>(storage_.data() + position_), byteCount);
    position_ += byteCount;
    return text;
}

void ByteBuffer::readBytes(ByteBuffer& target, std::size_t offset, std::size_t count) {
    // A count of 0 takes every available byte; when none is available nothing is copied, but a
    // target shorter than offset is still lengthened to offset.
    if (count == 0) count = bytesAvailable();
    requireReadable(count, "bytes");
    // Checks offset + count against overflow and against maxLength before the target is grown.
    if (offset > maxLength || count > maxLength - offset)
        throw Error("ByteBuffer: reading " + sizeText(count) + " bytes to offset " + sizeText(offset) +
                    " exceeds the largest length");
    // Copy first: the target may be this buffer.
    const std::vector<std::uint8_t> run(storage_.begin() + static_cast<std::ptrdiff_t>(position_),
                                        storage_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    // setLength only grows the target here, so the target's position and its bytes past offset +
    // count stay as they were.
    if (offset + count > target.length_) target.setLength(offset + count);
    std::copy(run.begin(), run.end(), target.storage_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void ByteBuffer::writeInt(std::int32_t value) {
    // Big-endian; the cast keeps the two's-complement bits, so -1 writes FF FF FF FF.
    const auto v = static_cast<std::uint32_t>(value);
    std::uint8_t* p = prepareWrite(4);
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

void ByteBuffer::writeShort(std::int32_t value) {
    // Only the low 16 bits are written, high byte first: 0x12345 writes 23 45.
    const auto v = static_cast<std::uint32_t>(value);
    std::uint8_t* p = prepareWrite(2);
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

void ByteBuffer::writeByte(std::int32_t value) { *prepareWrite(1) = static_cast<std::uint8_t>(value); }

void ByteBuffer::writeFloat(double value) {
    // The value is rounded to float first; 1.0 has the bits 0x3F800000 and writes 00 00 80 3F.
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    std::uint8_t* p = prepareWrite(4);
    p[0] = static_cast<std::uint8_t>(bits);
    p[1] = static_cast<std::uint8_t>(bits >> 8);
    p[2] = static_cast<std::uint8_t>(bits >> 16);
    p[3] = static_cast<std::uint8_t>(bits >> 24);
}

void ByteBuffer::writeUTFBytes(std::string_view text) {
    writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void ByteBuffer::writeBytes(const ByteBuffer& source, std::size_t offset, std::size_t count) {
    // offset may equal the source length; with count 0 this then writes nothing.
    if (offset > source.length_)
        throw Error("ByteBuffer: offset " + sizeText(offset) + " is beyond the source length " +
                    sizeText(source.length_));
    if (count == 0) count = source.length_ - offset;
    if (count > source.length_ - offset)
        throw Error("ByteBuffer: " + sizeText(count) + " bytes from offset " + sizeText(offset) +
                    " are beyond the source length " + sizeText(source.length_));
    // The span may point into this buffer's own storage; the span overload copies it before the
    // storage can grow.
    writeBytes(std::span(source.storage_.data() + offset, count));
}

void ByteBuffer::writeBytes(std::span<const std::uint8_t> bytes) {
    // Returning here also skips prepareWrite, so an empty write with the position past the length
    // does not lengthen the buffer.
    if (bytes.empty()) return;
    const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto base = reinterpret_cast<std::uintptr_t>(storage_.data());
    // The range covers the whole storage, zero tail included, since storage() exposes it and a
    // span can point there.
    if (at >= base && at < base + storage_.size()) {
        // The bytes lie in this buffer's own storage, which may move while it grows.
        const std::vector<std::uint8_t> run(bytes.begin(), bytes.end());
        std::memcpy(prepareWrite(run.size()), run.data(), run.size());
        return;
    }
    std::memcpy(prepareWrite(bytes.size()), bytes.data(), bytes.size());
}

}  // namespace platform::core
