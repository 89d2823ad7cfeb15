#pragma once
// Numbers written in text data (map-object properties, configuration values, scripts) and
// numbers written as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

class NumberText {
public:
    /// "0x"/"0X" + hexadecimal digits: unsigned, kept in 32 bits. Otherwise optional leading
    /// white space (characters 9-13 and space), an optional sign and decimal digits, clamped to
    /// the 32-bit range. Reading stops at the first character that does not fit; a text
    /// without digits gives no value.
    static std::optional<std::int32_t> parseInt(std::string_view text);
    /// The longest leading decimal number (as C's strtod reads it, after leading white space);
    /// NaN when the text holds no number.
    static double parseFloat(std::string_view text);
    /// The shortest decimal text that reads back as the value, with at most 15 significant
    /// digits, no trailing zeros or point ("12.5", "3", "-0.25"); "NaN", "Infinity", "-Infinity".
    static std::string formatFloat(double value);
};

}  // namespace platform::core
