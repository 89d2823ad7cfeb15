#pragma once
// Strict JSON (RFC 8259), read into a value tree.

#include <string_view>

#include "platform/core/Value.hpp"

namespace platform::formats {

class JsonReader {
public:
    static constexpr int kMaxDepth = 512;

    /// The value tree of a whole document: arrays are Value arrays, objects anonymous objects
    /// with their fields in file order (a repeated key keeps its first place and takes the last
    /// value). Integers within 32 bits become Int, every other number a Float. Malformed text
    /// raises core::Error with the position ("parse error at line L, column C: ..."); so does
    /// nesting deeper than kMaxDepth arrays and objects. A zero byte is named as one wherever it
    /// stands; bytes of the document that are not text show in the error as "\xNN".
    static core::Value parse(std::string_view text);

private:
    class TreeBuilder;
};

}  // namespace platform::formats
