#pragma once
// Tolerant JSON, the format of the configuration, animation and cutscene files.
//
// Accepted on top of strict JSON:
// - keys bare or quoted; strings in double or single quotes, with the escapes \" \' \\ \/ \b \f \n
//   \r \t and \uXXXX (a surrogate pair becomes one UTF-8 character, a lone surrogate becomes U+FFFD);
//   a line break may stand inside a quoted string;
// - comments from "//" to the end of the line and from "/*" to "*/";
// - commas between members and elements optional, extra commas ignored;
// - bare words: true, false, null; "^-?[0-9]+$" an Int (a Float when beyond the 32-bit range);
//   an optional minus, digits, a point and at least one digit a Float; any other word is a text
//   (so 1e5 reads as the text "1e5").
// A bare word ends at white space (characters 9-13 and space), at one of { } [ ] : , and at the
// start of a comment; quotes and single slashes inside a word belong to it. A leading UTF-8 byte
// order mark is skipped. After the top value only white space and comments may follow.
//
// Every error is a core::Error whose text ends with " on line " and the 1-based line number.
// Text quoted from the document in an error shows control characters and bytes that are not
// UTF-8 as "\xNN" (a zero byte as "\x00").
// Arrays and objects deeper than kMaxDepth levels are refused.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Value.hpp"

namespace platform::core {
class DynamicObject;
}

namespace platform::formats {

class RelaxedJson {
public:
    static constexpr int kMaxDepth = 512;

    /// The value tree of a whole document: arrays are Value arrays, objects anonymous objects with
    /// their fields in file order (a repeated key keeps its first place and takes the last value).
    static core::Value parse(std::string_view text);

private:
    explicit RelaxedJson(std::string_view text) : text_(text) {}

    core::Value readValue(int depth);
    core::Value readObject(int depth);
    core::Value readArray(int depth);
    /// A quoted string at the cursor: a view into the document when it holds no escape,
    /// otherwise into scratch_.
    std::string_view readQuoted();
    std::string_view readWord();
    static core::Value wordValue(std::string_view word);
    void appendEscape();
    unsigned readHex4();
    void skipSpace();
    void skipSpaceAndCommas();
    std::string symbolAtCursor();
    [[noreturn]] void fail(const std::string& text) const;
    [[noreturn]] void failAt(const std::string& text, int line) const;

    bool atEnd() const { return pos_ >= text_.size(); }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string scratch_;
};

}  // namespace platform::formats
