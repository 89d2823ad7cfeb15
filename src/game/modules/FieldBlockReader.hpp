#pragma once
// Reads one module field block (see FieldBlockWriter for the layout and the encodings):
//
//     FieldBlockReader block(stream);
//     while (block.next()) {
//         switch (block.key()) {
//             case rawGridXKey: set_rawGridX(block.readInt()); break;
//             case typesKey: block.readStringArray(types); break;
//             default: block.skip();
//         }
//     }
//
// A field of a known key is read by its type, and the end offset is not used; a field of any
// other key must be skipped with skip(), which moves the stream to the field's end offset. Fields
// the block does not hold keep their current values. A count of zero or less reads nothing more.
//
// Damaged blocks: reads past the end of the stream raise EOFError where they run out of data; an
// end offset that points back into the field's own header, or before it, is read as a damaged
// record and raises EOFError too, so that a garbled block can neither loop nor read past the end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Object.hpp"

namespace modules {

class FieldBlockReader {
public:
    /// Reads the count at the stream's position.
    explicit FieldBlockReader(platform::core::ByteBuffer& stream);

    /// Reads the key and the end offset of the next field; false when the block has no more.
    bool next();
    std::int32_t key() const { return key_; }
    /// Absolute position of the first byte after the current field's value.
    std::int32_t endOffset() const { return end_; }
    /// Moves the stream to the current field's end offset.
    void skip();
    /// Skips every remaining field of the block.
    void skipAll();

    /// Bool: true only when the stored number is exactly 1.
    bool readBool();
    std::int32_t readInt();
    /// A little-endian 32-bit float, widened.
    double readFloat();
    std::string readString();
    /// Empties `into` in place and fills it with the stored texts (left as it was when the value
    /// is cut short).
    void readStringArray(std::vector<std::string>& into);
    void readIntArray(std::vector<std::int32_t>& into);

    /// Empties `into` in place and fills it with elements created without running their
    /// constructor (from NoInit, else by default) and filled by their own `load(ByteBuffer&)`.
    template <class T>
    void readObjectArray(std::vector<std::shared_ptr<T>>& into) {
        const std::int32_t count = stream_.readInt();
        std::vector<std::shared_ptr<T>> read;
        for (std::int32_t i = 0; i < count; ++i) {
            std::shared_ptr<T> element;
            if constexpr (std::is_constructible_v<T, platform::core::NoInit>)
                element = std::make_shared<T>(platform::core::NoInit{});
            else
                element = std::make_shared<T>();
            element->load(stream_);
            read.push_back(std::move(element));
        }
        into.clear();
        for (auto& element : read) into.push_back(std::move(element));
    }

    platform::core::ByteBuffer& stream() { return stream_; }

private:
    platform::core::ByteBuffer& stream_;
    std::int32_t remaining_ = 0;
    std::int32_t key_ = 0;
    std::int32_t end_ = 0;
    std::size_t valueStart_ = 0;
};

}  // namespace modules
