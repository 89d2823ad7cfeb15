#pragma once
// The game's text reader: the object-serialisation format plus the tokens "S" and "V", each a
// ByteBuffer written as raw bytes, a position and a byte-order setting.

#include <optional>
#include <string>

#include "platform/formats/TextUnserializer.hpp"

namespace utils {

class CustomUnserializer : public platform::formats::TextUnserializer {
public:
    /// A reader at the start of the text; without setResolver it finds no class and no enum.
    explicit CustomUnserializer(std::string text);

protected:
    std::optional<platform::core::Value> unserializeExtension(char token) override;
};

}  // namespace utils
