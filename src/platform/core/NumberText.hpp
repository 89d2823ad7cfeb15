#pragma once
// Numbers written in text data (map-object properties, configuration values, scripts) and
// numbers written as text. Nothing here depends on the C locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

class NumberText {
public:
    /// "0x"/"0X" at the very start + hexadecimal digits: read unsigned and kept in 32 bits, so
    /// "0xFFFFFFFF" gives -1 and digits past the eighth keep only the low 32 bits
    /// ("0x123456789" gives 0x23456789); "0x" without a hexadecimal digit gives no value.
    /// Otherwise: optional leading white space (characters 9-13 and space), an optional sign and
    /// decimal digits, clamped to the 32-bit range. Reading stops at the first character that does
    /// not fit; a text without digits gives no value.
    static std::optional<std::int32_t> parseInt(std::string_view text);

    /// The longest leading decimal number after leading white space (characters 9-13 and space):
    /// optional sign, digits with an optional point (at least one digit), optional exponent.
    /// No "inf", "nan" or hexadecimal forms. NaN when the text holds no number; a value too large
    /// for a double gives an infinity, one too small gives zero.
    static double parseFloat(std::string_view text);

    /// The shortest decimal text that reads back as the value; a value that needs more than 15
    /// significant digits is written rounded to 15. No trailing zeros or point ("12.5", "3",
    /// "-0.25"); negative zero is "0". Plain notation while the decimal exponent e of the
    /// first digit lies in -7 < e < 21 ("0.000001", "100000000000000000000"); outside it the
    /// exponent form "1.5e+21", "2e-7". "NaN", "Infinity", "-Infinity".
    static std::string formatFloat(double value);
};

}  // namespace platform::core
