#pragma once
// The game's text writer: the object-serialisation format plus the token "S" for a ByteBuffer
// (its whole storage as raw bytes, its position, its byte-order setting).

#include <string>

#include "platform/formats/TextSerializer.hpp"

namespace utils {

class CustomSerializer : public platform::formats::TextSerializer {
public:
    /// The whole text of one value.
    static std::string run(const platform::core::Value& value);

protected:
    bool serializeExtension(const platform::core::Value& value) override;
};

}  // namespace utils
