/*
 * Reads the game's save text with the base unserializer and turns the tokens "S" and "V" back into
 * byte buffers. The storage comes first, then the read position, then the byte order, matching
 * what CustomSerializer writes.
 */
#include "game/utils/CustomUnserializer.hpp"

#include <memory>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/RawBytes.hpp"

namespace utils {

using platform::core::Error;
using platform::core::Value;

CustomUnserializer::CustomUnserializer(std::string text) : TextUnserializer(std::move(text), nullptr) {}

std::optional<Value> CustomUnserializer::unserializeExtension(char token) {
    // Any other token yields nullopt and is not treated as a buffer.
    if (token != 'S' && token != 'V') return std::nullopt;
    const Value storage = unserialize();
    const auto bytes = storage.as<platform::core::RawBytes>();
    if (!bytes) throw Error("Invalid buffer data");
    auto buffer = std::make_shared<platform::core::ByteBuffer>(bytes->bytes());
    const Value position = unserialize();
    // A position that is not a number, or is negative, makes the whole read fail.
    if (!position.isNumber() || position.toInt() < 0) throw Error("Invalid buffer position");
    buffer->setPosition(static_cast<std::size_t>(position.toInt()));
    const Value order = unserialize();
    // Only the exact number of LittleEndian gives little-endian; every other value, 7 for
    // instance, gives BigEndian.
    buffer->setEndian(order.toInt() == static_cast<int>(platform::core::Endian::LittleEndian)
                          ? platform::core::Endian::LittleEndian
                          : platform::core::Endian::BigEndian);
    return Value(buffer);
}

}  // namespace utils
