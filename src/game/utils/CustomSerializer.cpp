/*
 * Writes values with the base text serializer and adds one extension for byte buffers, the token
 * "S" followed by the storage, the position and the byte order; CustomUnserializer reads them back
 * in that order.
 */
#include "game/utils/CustomSerializer.hpp"

#include "platform/core/ByteBuffer.hpp"

namespace utils {

using platform::core::Value;

std::string CustomSerializer::run(const Value& value) {
    CustomSerializer writer;
    writer.serialize(value);
    return writer.text();
}

bool CustomSerializer::serializeExtension(const Value& value) {
    // A value that is not bytes, or is null, is left to the base writer.
    if (!value.isBytes() || !value.asBytes()) return false;
    const platform::core::ByteBuffer& buffer = *value.asBytes();
    append('S');
    writeBytes(buffer.storage());
    serialize(Value(static_cast<int>(buffer.position())));
    serialize(Value(static_cast<int>(buffer.endian())));
    return true;
}

}  // namespace utils
