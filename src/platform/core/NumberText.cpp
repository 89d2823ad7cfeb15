/*
 * Converts between text and numbers. parseInt reads a 32-bit integer from a 0x hexadecimal prefix
 * or from optionally signed decimal digits. parseFloat reads the longest decimal number at the
 * start of a text and hands its unsigned part to readUnsignedDecimal. formatFloat writes a double
 * positionally or in exponent form with at most 15 significant digits. Parsing stops at the first
 * character that does not fit; malformed text yields nullopt or NaN rather than an error.
 */
#include "platform/core/NumberText.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform::core {

namespace {

// Space and the control characters tab, line feed, vertical tab, form feed and carriage return
// (codes 9 to 13).
bool isWhiteSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of a text that is known to be a well-formed decimal number without sign.
double readUnsignedDecimal(std::string_view number) {
    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    // from_chars leaves value unmodified when the result is out of range, so only then is the text
    // inspected by hand. Any other result is returned as read.
    if (ec != std::errc::result_out_of_range) return value;

    // Out of range: decide between overflow and underflow from the position of the first
    // significant digit and the exponent.
    std::size_t i = 0;
    // digitsBeforePoint counts integer digits from the first nonzero one; zerosAfterPoint counts
    // fraction zeros before the first nonzero digit.
    long long digitsBeforePoint = 0;
    long long zerosAfterPoint = 0;
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; i < number.size() && (isDigit(number[i]) || number[i] == '.'); ++i) {
        if (number[i] == '.') {
            afterPoint = true;
        } else if (!afterPoint) {
            if (seenSignificant || number[i] != '0') {
                seenSignificant = true;
                ++digitsBeforePoint;
            }
        } else if (!seenSignificant) {
            if (number[i] == '0') ++zerosAfterPoint;
            else seenSignificant = true;
        }
    }
    long long exponent = 0;
    // The text is known to be well-formed, so a leftover character can only start the exponent.
    if (i < number.size()) {  // 'e' or 'E'
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
        for (; i < number.size(); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
        if (negative) exponent = -exponent;
    }
    // magnitude is the decimal position of the first significant digit: "1e400" gives 1 + 400 =
    // 401, infinity, while "0.001e-400" gives -2 - 400 = -402, zero.
    long long magnitude = (digitsBeforePoint > 0 ? digitsBeforePoint : -zerosAfterPoint) + exponent;
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

std::optional<std::int32_t> NumberText::parseInt(std::string_view text) {
    // The hexadecimal form takes no leading space or sign and reads digits until the first non-hex
    // character; "0x" alone has none and gives nullopt.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t value = 0;
        bool any = false;
        for (std::size_t i = 2; i < text.size(); ++i) {
            int d = hexDigit(text[i]);
            if (d < 0) break;
            value = value * 16u + static_cast<std::uint32_t>(d);  // wraps: keeps the low 32 bits
            any = true;
        }
        if (!any) return std::nullopt;
        // "0xFFFFFFFF" keeps all 32 bits and reinterprets them as signed, giving -1.
        return static_cast<std::int32_t>(value);
    }

    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    constexpr std::int64_t limit = 2147483648LL;  // magnitude of the smallest int32
    std::int64_t magnitude = 0;
    bool any = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        any = true;
        // Once past the limit the magnitude stops growing, so it stays within int64 however many
        // digits follow.
        if (magnitude <= limit) magnitude = magnitude * 10 + (text[i] - '0');
    }
    if (!any) return std::nullopt;
    // Clamps to the int32 range: "-3000000000" gives -2147483648 and "2147483648" gives
    // 2147483647.
    if (magnitude > limit) magnitude = limit;
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<std::int32_t>(value);
}

double NumberText::parseFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

    const std::size_t start = i;
    std::size_t digits = 0;
    // digits counts both sides of the point, so ".5" and "5." are numbers, but "." and "-" give
    // NaN.
    for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();

    // The exponent counts only when at least one digit follows the 'e' and its sign.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // For "1e+" or "2ex" the scan stops before the 'e', and the number is read as 1 or 2.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    // Only the unsigned digits go to readUnsignedDecimal and the sign is applied afterwards, so
    // "-1e400" gives negative infinity.
    double value = readUnsignedDecimal(text.substr(start, i - start));
    return negative ? -value : value;
}

std::string NumberText::formatFloat(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0 and prints as "0".
    if (value == 0) return "0";

    // Scientific form: shortest round trip, or 15 significant digits when that needs more.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t ePos = scientific.find('e');
    std::size_t significant = 0;
    for (std::size_t i = 0; i < ePos; ++i)
        if (isDigit(scientific[i])) ++significant;
    // Precision 14 after the point gives 15 significant digits: 0.1 + 0.2 reads shortest as
    // 3.0000000000000004e-01 (17 digits) and is rewritten as 3.00000000000000e-01.
    if (significant > 15) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
        scientific = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
        ePos = scientific.find('e');
    }

    bool negative = scientific[0] == '-';
    // digits keeps the significand without sign or point and with trailing zeros stripped:
    // 3.00000000000000e-01 becomes "3", printed as "0.3".
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    std::string_view exponentText = scientific.substr(ePos + 1);
    // from_chars does not accept a leading '+', so it is skipped.
    if (!exponentText.empty() && exponentText[0] == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    std::string out = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // Decimal exponents from -6 to 20 print positionally, others in exponent form such as 1e+21 or
    // 1.5e-7.
    if (exponent > -7 && exponent < 21) {
        if (exponent < 0) {
            out += "0.";
            // 0.00123 has digits "123" and exponent -3, giving "0." plus two zeros plus "123".
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (count <= exponent + 1) {
            // 1500 has digits "15" and exponent 3, so two zeros are appended.
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
        } else {
            // 123.45 has digits "12345" and exponent 2, so the point goes after the first three
            // digits.
            out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent > 0 ? "e+" : "e-";
        out += std::to_string(exponent > 0 ? exponent : -exponent);
    }
    return out;
}

}  // namespace platform::core
