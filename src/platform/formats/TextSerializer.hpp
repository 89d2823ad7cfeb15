#pragma once
// Writes values as serialised text: one letter per token, followed by its operands. Each distinct
// string is written once; later occurrences refer to it by index ("R"). A value reached twice is
// written twice (nothing is shared by reference).
//
//   n null  z 0  i int  d float  k NaN  m -inf  p +inf  t f bools  y string  R string index
//   a...h array ("u" + count for runs of nulls)  o...g object  l...h LinkedList  b...h TextKeyMap
//   q...h IntKeyMap  M...h ObjectKeyMap  v DateValue  s RawBytes  c...g class instance
//   C...g SelfSerializing instance  A class  B enum type  w enum value
// The reader also knows r (object index), j (enum value by index) and x (raise an error).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Value.hpp"

namespace platform::formats {

class TextSerializer {
public:
    /// Containers nested deeper than this are refused by the writer and by the reader.
    static constexpr int kMaxDepth = 1000;
    /// The 64 characters of raw-bytes text, in the order of their six-bit values.
    static constexpr std::string_view kBytesAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

    TextSerializer() = default;
    virtual ~TextSerializer() = default;
    TextSerializer(const TextSerializer&) = delete;
    TextSerializer& operator=(const TextSerializer&) = delete;

    /// The whole text of one value.
    static std::string run(const core::Value& value);

    /// Appends one value. Error "Cannot serialize function" for a function, "Cannot serialize "
    /// and the value's text for any other value the format cannot hold.
    void serialize(const core::Value& value);
    /// The text written so far.
    const std::string& text() const { return out_; }

    /// The float text of the format: up to 15 significant digits, exponent with sign and at least
    /// three digits ("0.25", "2", "1e-005", "1e+020"). For finite values only.
    static std::string formatFloat(double value);

protected:
    /// Called first for every value; a subclass writes the values it knows and returns true.
    virtual bool serializeExtension(const core::Value& value) { return false; }

    void append(char c) { out_.push_back(c); }
    void append(std::string_view s) { out_.append(s); }
    void appendInt(std::int64_t value);
    /// A string token: "R" and the index when written before, else "y", length, ":" and the text.
    void writeString(std::string_view s);
    /// A raw-bytes token: "s", the character count, ":" and the characters.
    void writeBytes(std::span<const std::uint8_t> bytes);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void writeFloatToken(double value);
    void writeArray(const core::Value& value);
    void writeObject(const core::Value& value);
    void writeEnum(const core::Value& value);
    void writeInstance(const core::Value& value);

    std::string out_;
    std::unordered_map<std::string, std::int32_t, TextHash, std::equal_to<>> strings_;
    int depth_ = 0;
};

}  // namespace platform::formats
