#pragma once
// UTF-8 texts measured and cut by code points. Decoding is strict: overlong forms, surrogates,
// values above U+10FFFF and sequences cut short are errors ("Invalid UTF-8 sequence at byte N").

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::core {

class Utf8Text {
public:
    static constexpr char32_t replacementCharacter = 0xFFFD;

    static std::u32string decode(std::string_view text);
    /// Like decode, but every byte that does not begin a valid sequence becomes U+FFFD and
    /// decoding goes on with the next byte. For drawing texts of unknown quality.
    static std::u32string decodeLenient(std::string_view text);
    /// One step through a text of unknown quality: the code point at `pos`, with `pos` moved past
    /// it. A byte that does not begin a valid sequence is U+FFFD and one byte long. `pos` must
    /// lie before the end of the text.
    static char32_t nextLenient(std::string_view text, std::size_t& pos);
    /// Text from a document as an error message quotes it: control characters and bytes that
    /// are not UTF-8 become "\xNN" (a zero byte "\x00"), so that the message reads to its end
    /// wherever it is shown.
    static std::string shownInMessage(std::string_view text);
    /// True for the bytes that continue a sequence (10xxxxxx); counting the other bytes counts
    /// the code points of a valid text.
    static bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

    /// Raises "Invalid code point N" (N in hexadecimal) for surrogates and values above U+10FFFF.
    static std::string encode(std::u32string_view codePoints);
    static void append(std::string& out, char32_t codePoint);

    static bool isValid(std::string_view text);
    static std::size_t length(std::string_view text);
    /// Up to `count` code points from code point `start`; a start past the end gives "".
    static std::string substring(std::string_view text, std::size_t start,
                                 std::size_t count = std::string_view::npos);

private:
    // Length in bytes of the valid sequence at `pos`, with its code point; 0 when invalid.
    static std::size_t decodeAt(std::string_view text, std::size_t pos, char32_t& codePoint);
    [[noreturn]] static void invalidAt(std::size_t pos);
};

}  // namespace platform::core
