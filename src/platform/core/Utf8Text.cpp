/*
 * Converts between UTF-8 bytes and code points, with decodeAt as the single check of one sequence.
 * decode, length, isValid and substring throw or fail on the first bad sequence. nextLenient,
 * decodeLenient and shownInMessage go past a bad byte one byte at a time. append encodes in the
 * other direction and throws for surrogates and values above U+10FFFF.
 */
#include "platform/core/Utf8Text.hpp"

#include <cstdio>

#include "platform/core/Error.hpp"

namespace platform::core {

// Returns the sequence length, 1 to 4, with the code point stored in codePoint, or 0 when the
// bytes at pos are not a valid sequence; pos must be less than the text size. For C3 A9, value
// becomes 0x03, then (0x03 << 6) | 0x29 = 0xE9, U+00E9.
std::size_t Utf8Text::decodeAt(std::string_view text, std::size_t pos, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;  // a continuation byte, an overlong two-byte lead or a lead beyond U+10FFFF
    }
    // A sequence cut short by the end of the text is invalid, not read past the end.
    if (text.size() - pos < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong three- and four-byte forms; E0 80 80 decodes to 0, which is
    // below 0x800. Surrogates are rejected as well.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

void Utf8Text::invalidAt(std::size_t pos) {
    throw Error("Invalid UTF-8 sequence at byte " + std::to_string(pos));
}

std::u32string Utf8Text::decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = decodeAt(text, pos, codePoint);
        if (length == 0) invalidAt(pos);
        out += codePoint;
        pos += length;
    }
    return out;
}

char32_t Utf8Text::nextLenient(std::string_view text, std::size_t& pos) {
    char32_t codePoint = 0;
    const std::size_t length = decodeAt(text, pos, codePoint);
    if (length == 0) {
        // A bad sequence moves only one byte, so decoding starts again at the next byte and one
        // bad byte gives one U+FFFD.
        ++pos;
        return replacementCharacter;
    }
    pos += length;
    return codePoint;
}

std::string Utf8Text::shownInMessage(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = nextLenient(text, pos);
        // Only a one-byte step with U+FFFD counts as invalid; the real U+FFFD, three bytes long,
        // passes and is copied as it is.
        const bool invalid = c == replacementCharacter && pos - start == 1;
        // Control characters below 0x20 and from 0x7F to 0x9F, and invalid bytes, are written as
        // \xHH for each of their bytes. "a", 0x01 gives "a\x01", and U+0085 (C2 85) gives
        // "\xC2\x85".
        if (!invalid && c >= 0x20 && (c < 0x7F || c > 0x9F)) {
            out.append(text.substr(start, pos - start));
            continue;
        }
        for (std::size_t i = start; i < pos; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::u32string Utf8Text::decodeLenient(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out += nextLenient(text, pos);
    return out;
}

void Utf8Text::append(std::string& out, char32_t codePoint) {
    // Surrogates and values above U+10FFFF are refused, so the output is always valid UTF-8.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(codePoint));
        throw Error(std::string("Invalid code point ") + hex);
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // For U+20AC the bytes are 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, which is E2 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string Utf8Text::encode(std::u32string_view codePoints) {
    std::string out;
    // The reserve counts one byte per code point, which is exact for ASCII; longer characters make
    // the string grow.
    out.reserve(codePoints.size());
    for (char32_t codePoint : codePoints) append(out, codePoint);
    return out;
}

bool Utf8Text::isValid(std::string_view text) {
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = decodeAt(text, pos, codePoint);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::size_t Utf8Text::length(std::string_view text) {
    std::size_t count = 0;
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        // Counts code points, not bytes, and throws on the first invalid sequence; "héllo" gives
        // 5.
        std::size_t length = decodeAt(text, pos, codePoint);
        if (length == 0) invalidAt(pos);
        pos += length;
    }
    return count;
}

std::string Utf8Text::substring(std::string_view text, std::size_t start, std::size_t count) {
    // The whole text is checked, so an invalid text fails whatever part is asked for.
    char32_t codePoint = 0;
    // start and count are in code points. begin and end stay at the text size when the loop never
    // reaches them, so a start past the end gives "" and a count past the end runs to the end of
    // the text.
    std::size_t begin = text.size();
    std::size_t end = text.size();
    std::size_t index = 0;
    for (std::size_t pos = 0; pos < text.size(); ++index) {
        if (index == start) begin = pos;
        // end is taken at the boundary count characters after start; for "héllo" with start 1 and
        // count 2, begin is byte 1 and end is byte 4, which gives "él".
        if (index >= start && index - start == count) end = pos;
        std::size_t length = decodeAt(text, pos, codePoint);
        if (length == 0) invalidAt(pos);
        pos += length;
    }
    if (begin > end) return "";
    return std::string(text.substr(begin, end - begin));
}

}  // namespace platform::core
