#pragma once
// Byte-wise text helpers. White space means the characters 9 to 13 and the space; case
// conversion touches ASCII letters only, so UTF-8 sequences pass through unchanged.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

class TextTools {
public:
    static bool isWhiteSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

    static std::string trim(std::string_view text);
    static std::string ltrim(std::string_view text);
    static std::string rtrim(std::string_view text);

    /// Cuts the text at every occurrence of the delimiter; empty pieces stay, so "a,,b," gives
    /// "a", "", "b", "" and an empty text gives one empty piece. An empty delimiter gives the
    /// whole text as the only piece.
    static std::vector<std::string> split(std::string_view text, std::string_view delimiter);
    static std::string join(const std::vector<std::string>& pieces, std::string_view separator);

    /// Every occurrence of `search`, left to right without overlaps, replaced by `replacement`.
    /// An empty `search` leaves the text unchanged.
    static std::string replace(std::string_view text, std::string_view search, std::string_view replacement);

    static std::string toUpperAscii(std::string_view text);
    static std::string toLowerAscii(std::string_view text);

    /// The text with `fill` added on the left (lpad) or the right (rpad) until it is `length`
    /// bytes long; a longer text is returned unchanged, never cut.
    static std::string lpad(std::string_view text, std::size_t length, char fill = ' ');
    static std::string rpad(std::string_view text, std::size_t length, char fill = ' ');

    static bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
    static bool endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }
};

}  // namespace platform::core
