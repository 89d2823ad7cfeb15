/*
 * Checks Utf8Text's conversion between UTF-8 bytes and code points, its strict and lenient
 * decoding, and code-point based length and substring. Strict decoding, isValid, length and
 * substring all reject the same malformed input, and the error names the byte offset where the bad
 * sequence starts. Lenient decoding turns each byte of a bad or cut-short sequence into one U+FFFD
 * and still decodes the valid bytes after it. nextLenient is the single step that decodeLenient is
 * made of, so the two must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/Utf8Text.hpp"

using platform::core::Error;
using platform::core::Utf8Text;

namespace {

// "a", "é" (2 bytes), "€" (3 bytes), U+1F600 (4 bytes)
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

TEST(Utf8TextDecode, DecodesEverySequenceLength) {
    EXPECT_EQ(Utf8Text::decode(kMixed), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(Utf8Text::decode(""), U"");
    // The two-argument string constructor is needed to keep the embedded NUL, which must decode as
    // code point 0 rather than end the input.
    EXPECT_EQ(Utf8Text::decode(std::string("\0x", 2)), (std::u32string{0, U'x'}));
    // U+10FFFF is the largest code point a four-byte sequence may hold, and U+FFFF is accepted
    // although it is a noncharacter.
    EXPECT_EQ(Utf8Text::decode("\xF4\x8F\xBF\xBF"), std::u32string(1, 0x10FFFF));
    EXPECT_EQ(Utf8Text::decode("\xEF\xBF\xBF"), std::u32string(1, 0xFFFF));
}

TEST(Utf8TextDecode, EncodeIsItsInverse) {
    EXPECT_EQ(Utf8Text::encode(Utf8Text::decode(kMixed)), kMixed);
    // Each pair of values sits on a boundary between sequence lengths: 0x7F is the last one-byte
    // value, 0x80 the first two-byte one, 0x7FF and 0x800 split two and three bytes, and 0xFFFF
    // and 0x10000 split three and four.
    EXPECT_EQ(Utf8Text::encode(std::u32string{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}),
              "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
}

// One malformed input: badByte is the offset the strict error must name, and lenient is what
// decodeLenient must return for it.
struct InvalidCase {
    std::string text;
    std::size_t badByte;
    std::u32string lenient;
};

// The named offset is where the bad sequence begins, not the byte that broke it. For example, in
// "x\xE2\x28\xA1" it is 1, the lead byte, and the "(" after it still decodes in the lenient
// result.
const std::vector<InvalidCase> kInvalid = {
    {"\x80", 0, U"\uFFFD"},                                  // lone continuation byte
    {"a\xC3", 1, U"a\uFFFD"},                                // cut short at the end
    {"ab\xE2\x82", 2, U"ab\uFFFD\uFFFD"},
    {"\xF0\x9F\x98", 0, U"\uFFFD\uFFFD\uFFFD"},
    {"\xC0\xAF", 0, U"\uFFFD\uFFFD"},                        // overlong "/"
    {"\xE0\x80\xAF", 0, U"\uFFFD\uFFFD\uFFFD"},              // overlong, three bytes
    {"\xF0\x80\x80\xAF", 0, U"\uFFFD\uFFFD\uFFFD\uFFFD"},    // overlong, four bytes
    {"\xED\xA0\x80", 0, U"\uFFFD\uFFFD\uFFFD"},              // surrogate D800
    {"\xF4\x90\x80\x80", 0, U"\uFFFD\uFFFD\uFFFD\uFFFD"},    // beyond U+10FFFF
    {"\xF5\x80\x80\x80", 0, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xFF", 0, U"\uFFFD"},
    {"x\xE2\x28\xA1", 1, U"x\uFFFD(\uFFFD"},                 // bad continuation byte
    {"\xC3\xA9\xC3", 2, U"\u00E9\uFFFD"},
};

TEST(Utf8TextDecode, InvalidSequencesRaiseAnErrorNamingTheByte) {
    for (const auto& c : kInvalid) {
        try {
            Utf8Text::decode(c.text);
            // Reached only if decode returned instead of throwing.
            ADD_FAILURE() << "no error for case at byte " << c.badByte;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), "Invalid UTF-8 sequence at byte " + std::to_string(c.badByte));
        }
        // The other entry points must reject the same inputs, so none of them may skip the check
        // that decode makes.
        EXPECT_FALSE(Utf8Text::isValid(c.text));
        EXPECT_THROW(Utf8Text::length(c.text), Error);
        EXPECT_THROW(Utf8Text::substring(c.text, 0, 1), Error);
    }
    EXPECT_TRUE(Utf8Text::isValid(kMixed));
}

TEST(Utf8TextDecode, LenientDecodingReplacesEachBadByte) {
    for (const auto& c : kInvalid) EXPECT_EQ(Utf8Text::decodeLenient(c.text), c.lenient) << "byte " << c.badByte;
    // On valid input lenient and strict decoding must give the same code points.
    EXPECT_EQ(Utf8Text::decodeLenient(kMixed), Utf8Text::decode(kMixed));
}

// Each stop is the position nextLenient leaves after one call. For kMixed the steps are 1, 2, 3
// and 4 bytes, giving 1, 3, 6 and 10.
TEST(Utf8TextDecode, LenientStepsPassAWholeSequenceOrOneBadByte) {
    const std::vector<std::pair<std::string, std::vector<std::size_t>>> cases = {
        {kMixed, {1, 3, 6, 10}},
        {"\xE2\x82\xAC\xE2\x82", {3, 4, 5}},    // a sequence cut short is stepped byte by byte
        {"\xED\xA0\x80" "a", {1, 2, 3, 4}},      // so is a surrogate
    };
    for (const auto& [text, stops] : cases) {
        std::vector<std::size_t> seen;
        std::u32string codePoints;
        // There is no increment here, so nextLenient must always move pos forward or the loop
        // never ends.
        for (std::size_t pos = 0; pos < text.size();) {
            codePoints += Utf8Text::nextLenient(text, pos);
            seen.push_back(pos);
        }
        EXPECT_EQ(seen, stops);
        // Joining the single steps must rebuild exactly what decodeLenient returns.
        EXPECT_EQ(codePoints, Utf8Text::decodeLenient(text));
    }
}

// The messages give the value in upper-case hex with no padding. D800 and DFFF are the ends of the
// surrogate range, 110000 is one past the last code point, and FFFFFFFF is the largest char32_t.
TEST(Utf8TextEncode, RejectsSurrogatesAndValuesBeyondTheRange) {
    const std::vector<std::pair<char32_t, std::string>> cases = {
        {0xD800, "Invalid code point D800"},
        {0xDFFF, "Invalid code point DFFF"},
        {0x110000, "Invalid code point 110000"},
        {0xFFFFFFFF, "Invalid code point FFFFFFFF"},
    };
    for (const auto& [codePoint, message] : cases) {
        try {
            Utf8Text::encode(std::u32string(1, codePoint));
            ADD_FAILURE() << "no error for " << message;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), message);
        }
    }
}

// kMixed is 10 bytes but holds 4 code points.
TEST(Utf8TextLength, CountsCodePointsNotBytes) {
    EXPECT_EQ(Utf8Text::length(""), 0u);
    EXPECT_EQ(Utf8Text::length("abc"), 3u);
    EXPECT_EQ(Utf8Text::length(kMixed), 4u);
}

struct SubstringCase {
    std::size_t start, count;
    std::string expected;
};

// start and count are in code points, npos means to the end, and a count that runs past the end is
// cut off. A start at or past the length gives an empty string. For example, {1, 2} takes "é" and
// "€", which are bytes 1 through 5.
TEST(Utf8TextSubstring, CutsAtCodePoints) {
    const std::size_t all = std::string::npos;
    const std::vector<SubstringCase> cases = {
        {0, all, kMixed},
        {1, 2, "\xC3\xA9\xE2\x82\xAC"},
        {3, all, "\xF0\x9F\x98\x80"},
        {3, 1, "\xF0\x9F\x98\x80"},
        {2, 10, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {0, 0, ""},
        {4, all, ""},
        {4, 1, ""},
        {10, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Text::substring(kMixed, c.start, c.count), c.expected) << c.start << "," << c.count;
}

}  // namespace
