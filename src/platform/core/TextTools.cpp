/*
 * Byte-wise string helpers that take a string_view and return a new std::string. Whitespace tests
 * and case changes look only at single ASCII bytes, so bytes of 0x80 and above, such as those in
 * UTF-8 sequences, are copied unchanged.
 */
#include "platform/core/TextTools.hpp"

namespace platform::core {

std::string TextTools::ltrim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && isWhiteSpace(text[begin])) ++begin;
    return std::string(text.substr(begin));
}

std::string TextTools::rtrim(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && isWhiteSpace(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

std::string TextTools::trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isWhiteSpace(text[begin])) ++begin;
    while (end > begin && isWhiteSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> TextTools::split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    // Without this case, find would match the empty delimiter at the same place every time and the
    // loop would never advance.
    if (delimiter.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    // The rest after the last delimiter is always added, so a trailing delimiter gives a final
    // empty piece and a text with no delimiter gives itself.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string TextTools::join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string TextTools::replace(std::string_view text, std::string_view search, std::string_view replacement) {
    // An empty search would match at every position without moving start, so it returns the text
    // unchanged.
    if (search.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(search, start);
        if (at == std::string_view::npos) break;
        out += text.substr(start, at - start);
        out += replacement;
        // Going on after the whole match avoids overlaps: "aaa" with search "aa" and replacement
        // "b" gives "ba".
        start = at + search.size();
    }
    out += text.substr(start);
    return out;
}

std::string TextTools::toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string TextTools::toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string TextTools::lpad(std::string_view text, std::size_t length, char fill) {
    // A text already at or above length is returned whole, never cut; "abc" padded to 5 with '0'
    // gives "00abc".
    if (text.size() >= length) return std::string(text);
    std::string out(length - text.size(), fill);
    out += text;
    return out;
}

std::string TextTools::rpad(std::string_view text, std::size_t length, char fill) {
    std::string out(text);
    if (out.size() < length) out.append(length - out.size(), fill);
    return out;
}

}  // namespace platform::core
