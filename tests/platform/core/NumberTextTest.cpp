/*
 * Table-driven checks for NumberText. parseInt reads a leading integer in decimal or hexadecimal.
 * parseFloat reads the longest leading decimal number and gives NaN when there is none.
 * formatFloat writes at most 15 significant digits and switches to exponent form outside a fixed
 * range. A seeded random round trip then checks that formatting a parsed decimal reads back to the
 * same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "platform/core/NumberText.hpp"

using platform::core::NumberText;

namespace {

// Case texts appear in test names: control and non-ASCII bytes are written as \xNN.
std::string visible(const std::string& text) {
    // Each byte c outside the printable range becomes \x followed by hex[c >> 4] and hex[c & 15],
    // so byte 0xA0 is shown as \xA0.
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\"";
}

struct IntCase {
    std::string text;
    std::optional<std::int32_t> expected;
};

// Google Test calls PrintTo to show parameter values, so each case appears as its escaped text.
void PrintTo(const IntCase& c, std::ostream* os) { *os << visible(c.text); }

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, ReadsTheLeadingInteger) {
    const IntCase& c = GetParam();
    // nullopt means that no digits were found, which is distinct from a parsed 0.
    EXPECT_EQ(NumberText::parseInt(c.text), c.expected) << "text: \"" << c.text << "\"";
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Hexadecimal is read as a 32-bit bit pattern, so 0x80000000 gives kMin and 0xFFFFFFFF gives -1
// instead of saturating. Digits past the eighth keep only the low 32 bits. With a space or sign
// before it the prefix is not recognised: the '0' is read as decimal and reading stops at the 'x'.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ParseIntTest, ::testing::Values(
    IntCase{"0x10", 16},
    IntCase{"0XfF", 255},
    IntCase{"0x7FFFFFFF", kMax},
    IntCase{"0x80000000", kMin},
    IntCase{"0xFFFFFFFF", -1},
    IntCase{"0xFF0D415F", static_cast<std::int32_t>(0xFF0D415Fu)},
    IntCase{"0x123456789", 0x23456789},        // past 8 digits only the low 32 bits stay
    IntCase{"0x1FFFFFFFFFFFFFFFF", -1},
    IntCase{"0x1g", 1},                        // stops at the first non-hex character
    IntCase{"0x", std::nullopt},
    IntCase{"0xg", std::nullopt},
    IntCase{" 0x10", 0},                       // the prefix counts only at the very start
    IntCase{"-0x10", 0}));

// Leading white space is skipped, one optional sign is taken, and reading stops at the first
// non-digit, so "12.7" and "1e5" give 12 and 1. Values past the range saturate: 2147483648 gives
// kMax and -2147483649 gives kMin. Leading zeros do not count towards overflow.
INSTANTIATE_TEST_SUITE_P(Decimal, ParseIntTest, ::testing::Values(
    IntCase{"42", 42},
    IntCase{"+5", 5},
    IntCase{"-17", -17},
    IntCase{"007", 7},
    IntCase{" \t\n\v\f\r-17abc", -17},
    IntCase{"12.7", 12},
    IntCase{"1e5", 1},
    IntCase{"2147483647", kMax},
    IntCase{"2147483648", kMax},
    IntCase{"-2147483648", kMin},
    IntCase{"-2147483649", kMin},
    IntCase{"99999999999999999999999", kMax},
    IntCase{"-99999999999999999999999", kMin},
    IntCase{"00000000000000000000000000001", 1}));

// nullopt whenever no digit follows the optional white space and sign.
INSTANTIATE_TEST_SUITE_P(NoDigits, ParseIntTest, ::testing::Values(
    IntCase{"", std::nullopt},
    IntCase{"   ", std::nullopt},
    IntCase{"abc", std::nullopt},
    IntCase{"-", std::nullopt},
    IntCase{"+", std::nullopt},
    IntCase{"- 5", std::nullopt},             // no white space after the sign
    IntCase{"\xA0" "5", std::nullopt},        // only characters 9-13 and space are white space
    IntCase{"x10", std::nullopt}));

struct FloatCase {
    std::string text;
    double expected;  // NaN: no number
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << visible(c.text); }

class ParseFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatTest, ReadsTheLongestLeadingDecimalNumber) {
    const FloatCase& c = GetParam();
    double value = NumberText::parseFloat(c.text);
    // NaN never compares equal to itself, so the no-number cases are checked with isnan.
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(value)) << "text: \"" << c.text << "\" gave " << value;
    } else {
        EXPECT_EQ(value, c.expected) << "text: \"" << c.text << "\"";
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately for "-0"
        // and the negative underflow cases.
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << "text: \"" << c.text << "\"";
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The longest prefix that forms a decimal number is read. An exponent marker needs a digit after
// it ("1e" and "1e+" give 1), a second point ends the number, and "0x1p3" stops after the 0. The
// 30-digit case must round to the nearest double.
INSTANTIATE_TEST_SUITE_P(Numbers, ParseFloatTest, ::testing::Values(
    FloatCase{"12.5", 12.5},
    FloatCase{"  \t-0.25x", -0.25},
    FloatCase{"+3", 3},
    FloatCase{".5", 0.5},
    FloatCase{"5.", 5},
    FloatCase{"1e3", 1000},
    FloatCase{"2E-2", 0.02},
    FloatCase{"1e", 1},                        // an exponent without digits is not read
    FloatCase{"1e+", 1},
    FloatCase{"1.5.6", 1.5},
    FloatCase{"0x1p3", 0},                     // no hexadecimal floats
    FloatCase{"42", 42},
    FloatCase{"-0", -0.0},
    FloatCase{"123456789012345678901234567890", 1.2345678901234568e29},
    FloatCase{"0.1", 0.1}));

// Overflow gives a signed infinity and underflow a signed zero, judged on the whole value rather
// than the exponent alone. 0.001e312 is 1e309, past the largest double, while 1000e-330 is 1e-327,
// below the smallest subnormal. Exponents too long for any integer type still give infinity or
// zero.
INSTANTIATE_TEST_SUITE_P(OutOfRange, ParseFloatTest, ::testing::Values(
    FloatCase{"1e400", kInf},
    FloatCase{"-1e400", -kInf},
    FloatCase{"12345678901234567890e300", kInf},
    FloatCase{"0.001e312", kInf},
    FloatCase{"1e-400", 0.0},
    FloatCase{"-1e-400", -0.0},
    FloatCase{"1000e-330", 0.0},
    FloatCase{"0.0000001e-320", 0.0},
    FloatCase{"1e-99999999999999999999", 0.0},
    FloatCase{"1e99999999999999999999", kInf}));

// Named values such as inf or NaN are not read, nor is a sign or point with no digits.
INSTANTIATE_TEST_SUITE_P(NoNumber, ParseFloatTest, ::testing::Values(
    FloatCase{"", kNaN},
    FloatCase{"abc", kNaN},
    FloatCase{".", kNaN},
    FloatCase{"-", kNaN},
    FloatCase{"-.e5", kNaN},
    FloatCase{"e5", kNaN},
    FloatCase{"inf", kNaN},
    FloatCase{"Infinity", kNaN},
    FloatCase{"nan", kNaN},
    FloatCase{"NaN", kNaN}));

struct FormatCase {
    double value;
    std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << visible(c.expected); }

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, WritesTheShortestText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(NumberText::formatFloat(c.value), c.expected);
}

// Plain notation covers everything from 1e20 down to 0.000001, written out in full. Negative zero
// prints as "0".
INSTANTIATE_TEST_SUITE_P(Plain, FormatFloatTest, ::testing::Values(
    FormatCase{12.5, "12.5"},
    FormatCase{3, "3"},
    FormatCase{-0.25, "-0.25"},
    FormatCase{0, "0"},
    FormatCase{-0.0, "0"},
    FormatCase{0.1, "0.1"},
    FormatCase{123.456, "123.456"},
    FormatCase{1234.57, "1234.57"},
    FormatCase{1000000, "1000000"},
    FormatCase{123456789012.0, "123456789012"},
    FormatCase{1e20, "100000000000000000000"},
    FormatCase{0.000001, "0.000001"},
    FormatCase{-0.0000015, "-0.0000015"}));

// Values are rounded to 15 significant digits and trailing zeros are dropped, so 0.1 + 0.2 prints
// as 0.3. Rounding can carry into a new leading digit: 9.999999999999999e22 becomes 1e+23, which
// then needs exponent form, and 0.9999999999999999 becomes 1.
INSTANTIATE_TEST_SUITE_P(FifteenDigits, FormatFloatTest, ::testing::Values(
    FormatCase{0.1 + 0.2, "0.3"},
    FormatCase{1.0 / 3.0, "0.333333333333333"},
    FormatCase{2.0 / 3.0, "0.666666666666667"},
    FormatCase{static_cast<double>(0.1f), "0.100000001490116"},
    FormatCase{1234567890123456789.0, "1234567890123460000"},
    FormatCase{9.999999999999999e22, "1e+23"},
    FormatCase{0.9999999999999999, "1"}));

// Exponent form is used from 1e21 up and below 1e-6. A positive exponent carries a plus sign, and
// the exponent has no leading zeros. The largest double is also cut to 15 digits.
INSTANTIATE_TEST_SUITE_P(Exponent, FormatFloatTest, ::testing::Values(
    FormatCase{1e21, "1e+21"},
    FormatCase{-1.5e21, "-1.5e+21"},
    FormatCase{1e-7, "1e-7"},
    FormatCase{2.5e-8, "2.5e-8"},
    FormatCase{1.7976931348623157e308, "1.79769313486232e+308"},
    FormatCase{5e-324, "5e-324"},
    FormatCase{2.2250738585072014e-308, "2.2250738585072e-308"}));

// NaN and the two infinities are written as fixed words.
INSTANTIATE_TEST_SUITE_P(Special, FormatFloatTest, ::testing::Values(
    FormatCase{kNaN, "NaN"},
    FormatCase{kInf, "Infinity"},
    FormatCase{-kInf, "-Infinity"}));

// Any value written with at most 15 significant digits must come back from its text exactly,
// and its text never needs more digits than the decimal it was made from.
TEST(FormatFloatRoundTrip, DecimalsOfAtMostFifteenDigitsReadBack) {
    // The fixed seed makes all 20000 cases the same on every run.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        int digitCount = 1 + static_cast<int>(random() % 15);
        std::string digits;
        for (int d = 0; d < digitCount; ++d) digits += static_cast<char>('0' + random() % 10);
        // A nonzero first digit makes digitCount the source's significant digits, apart from
        // trailing zeros, which are handled at sourceSignificant.
        if (digits[0] == '0') digits[0] = '1';
        int exponent = static_cast<int>(random() % 80) - 40;
        std::string source = (random() % 2 ? "-" : "") + digits + "e" + std::to_string(exponent);
        double value = NumberText::parseFloat(source);
        std::string text = NumberText::formatFloat(value);
        // ASSERT stops at the first failing case instead of reporting thousands.
        ASSERT_EQ(NumberText::parseFloat(text), value) << source << " -> " << text;
        // Digits are counted in the part before any 'e', from the first nonzero digit to the last
        // and skipping the point, so "1.02e-5" counts 3.
        std::string mantissa = text.substr(0, text.find('e'));
        std::size_t first = mantissa.find_first_of("123456789");
        std::size_t last = mantissa.find_last_of("123456789");
        int significant = 0;
        for (std::size_t k = first; k <= last; ++k)
            if (mantissa[k] != '.') ++significant;
        // Trailing zeros of the source do not count: digits "1200" give 2.
        int sourceSignificant = static_cast<int>(digits.find_last_not_of('0') + 1);
        ASSERT_LE(significant, sourceSignificant) << source << " -> " << text;
    }
}

}  // namespace
