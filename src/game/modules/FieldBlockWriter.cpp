/*
 * Writes a field block by leaving zero place holders for the count and for each field's end
 * offset, then patching them once the value is written. beginField and endField bracket every
 * field. patch jumps back, overwrites one Int32 and returns to the stream's end, which is why the
 * writer must append at the end.
 */
#include "game/modules/FieldBlockWriter.hpp"

#include "game/Util.hpp"

using platform::core::ByteBuffer;

namespace modules {

FieldBlockWriter::FieldBlockWriter(ByteBuffer& stream) : stream_(stream), countAt_(stream.position()) {
    stream_.writeInt(0);
}

std::size_t FieldBlockWriter::beginField(std::int32_t key) {
    stream_.writeInt(key);
    const std::size_t endAt = stream_.position();
    stream_.writeInt(0);
    return endAt;
}

void FieldBlockWriter::endField(std::size_t endAt) {
    // The end offset is the stream length after the value: a field begun at 12 has its value at
    // 20, so an Int32 value gives an end offset of 24.
    patch(endAt, static_cast<std::int32_t>(stream_.length()));
    patch(countAt_, ++count_);
}

void FieldBlockWriter::patch(std::size_t at, std::int32_t value) {
    stream_.setPosition(at);
    stream_.writeInt(value);
    stream_.setPosition(stream_.length());
}

void FieldBlockWriter::writeBool(std::int32_t key, bool value) {
    writeField(key, [&](ByteBuffer& s) { s.writeInt(value ? 1 : 0); });
}

void FieldBlockWriter::writeInt(std::int32_t key, std::int32_t value) {
    writeField(key, [&](ByteBuffer& s) { s.writeInt(value); });
}

void FieldBlockWriter::writeFloat(std::int32_t key, double value) {
    writeField(key, [&](ByteBuffer& s) { s.writeFloat(value); });
}

void FieldBlockWriter::writeString(std::int32_t key, std::string_view value) {
    writeField(key, [&](ByteBuffer& s) { Util::writeAlignedUTF(s, value); });
}

void FieldBlockWriter::writeStringArray(std::int32_t key, const std::vector<std::string>& value) {
    writeField(key, [&](ByteBuffer& s) { Util::writeStringArray(s, value); });
}

void FieldBlockWriter::writeIntArray(std::int32_t key, const std::vector<std::int32_t>& value) {
    writeField(key, [&](ByteBuffer& s) {
        // An Int32 count comes before the elements, in the order readIntArray reads them.
        s.writeInt(static_cast<std::int32_t>(value.size()));
        for (std::int32_t element : value) s.writeInt(element);
    });
}

}  // namespace modules
