#pragma once
// Writes one module field block: the count of the fields, then per field its key, the absolute
// end offset of its value and the value. The count and each end offset are written as place
// holders and patched once the value is written, so the block is complete after every field.
//
//     FieldBlockWriter block(stream);
//     block.writeInt(rawGridXKey, rawGridX);
//     block.writeStringArray(typesKey, types);
//     block.writeField(openedKey, [&](ByteBuffer& s) { s.writeInt(opened ? 1 : 0); activator->save(s); });
//
// Encodings: Bool as Int32 1 or 0; Int as Int32; Float as a little-endian 32-bit float; String as
// an aligned text; Array<String> as a text list; arrays of integer enums as an Int32 count and one
// Int32 per element; arrays of a class with save and load as an Int32 count and each element's save.
// The stream is expected at its end, as every writer of the state records keeps it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ByteBuffer.hpp"

namespace modules {

class FieldBlockWriter {
public:
    /// Writes the count place holder at the stream's position.
    explicit FieldBlockWriter(platform::core::ByteBuffer& stream);

    void writeBool(std::int32_t key, bool value);
    void writeInt(std::int32_t key, std::int32_t value);
    void writeFloat(std::int32_t key, double value);
    void writeString(std::int32_t key, std::string_view value);
    void writeStringArray(std::int32_t key, const std::vector<std::string>& value);
    void writeIntArray(std::int32_t key, const std::vector<std::int32_t>& value);

    /// An array of objects that write themselves with `save(ByteBuffer&)`.
    template <class T>
    void writeObjectArray(std::int32_t key, const std::vector<std::shared_ptr<T>>& value) {
        writeField(key, [&](platform::core::ByteBuffer& s) {
            s.writeInt(static_cast<std::int32_t>(value.size()));
            for (const auto& element : value) element->save(s);
        });
    }

    /// A field whose value, and whatever the class writes after it, `writeValue` writes. When
    /// `writeValue` throws, the field's bytes are taken off again and the block stays complete.
    template <class F>
    void writeField(std::int32_t key, F&& writeValue) {
        const std::size_t start = stream_.position();
        const std::size_t endAt = beginField(key);
        try {
            writeValue(stream_);
        } catch (...) {
            stream_.setLength(start);
            stream_.setPosition(start);
            throw;
        }
        endField(endAt);
    }

    /// Number of fields written so far.
    std::int32_t count() const { return count_; }

private:
    std::size_t beginField(std::int32_t key);
    void endField(std::size_t endAt);
    void patch(std::size_t at, std::int32_t value);

    platform::core::ByteBuffer& stream_;
    std::size_t countAt_;
    std::int32_t count_ = 0;
};

}  // namespace modules
