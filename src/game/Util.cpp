#include "game/Util.hpp"

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Error.hpp"

using platform::core::ByteBuffer;
using platform::core::EOFError;
using platform::core::Error;

namespace {

void requireStorable(std::string_view text) {
    if (text.size() > Util::MAX_ALIGNED_UTF_BYTES)
        throw Error("Text of " + std::to_string(text.size()) + " bytes is too long for a binary record (at most " +
                    std::to_string(Util::MAX_ALIGNED_UTF_BYTES) + " bytes)");
}

}  // namespace

void Util::writeAlignedUTF(ByteBuffer& bytes, std::string_view text) {
    requireStorable(text);
    const auto length = static_cast<std::int32_t>(text.size());
    const std::int32_t pad = length % 4 == 0 ? 0 : 4 - length % 4;
    bytes.writeShort(length);
    bytes.writeShort(pad);
    bytes.writeUTFBytes(text);
    for (std::int32_t i = 0; i < pad; ++i) bytes.writeByte(0);
}

std::string Util::readAlignedUTF(ByteBuffer& bytes) {
    const std::int32_t length = bytes.readShort();
    const std::int32_t pad = bytes.readShort();
    if (length < 0 || pad < 0)
        throw EOFError("Damaged aligned text at position " + std::to_string(bytes.position() - 4) + ": length " +
                       std::to_string(length) + ", pad count " + std::to_string(pad));
    std::string text = bytes.readUTFBytes(static_cast<std::size_t>(length));
    bytes.setPosition(bytes.position() + static_cast<std::size_t>(pad));
    return text;
}

void Util::writeStringArray(ByteBuffer& bytes, const std::vector<std::string>& list) {
    for (const auto& text : list) requireStorable(text);
    bytes.writeInt(static_cast<std::int32_t>(list.size()));
    for (const auto& text : list) writeAlignedUTF(bytes, text);
}

void Util::readStringArray(ByteBuffer& bytes, std::vector<std::string>& list) {
    const std::int32_t count = bytes.readInt();
    std::vector<std::string> read;
    // Each text takes at least 4 bytes, so a damaged count ends at the end of the buffer.
    for (std::int32_t i = 0; i < count; ++i) read.push_back(readAlignedUTF(bytes));
    list.insert(list.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}
