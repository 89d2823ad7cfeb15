#include "platform/formats/RelaxedJson.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Utf8Text.hpp"

namespace platform::formats {

using core::Value;

namespace {

constexpr std::uint8_t kSpace = 1;       // characters 9-13 and space
constexpr std::uint8_t kStructural = 2;  // { } [ ] : ,

// Every byte left unmarked is 0, a byte a bare word may hold: quotes, '/' and all bytes above 127
// among them, so UTF-8 letters and a quote inside a word stay part of it.
constexpr std::array<std::uint8_t, 256> makeCharClasses() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 9; c <= 13; ++c) t[c] = kSpace;
    t[' '] = kSpace;
    for (unsigned char c : {'{', '}', '[', ']', ':', ','}) t[c] = kStructural;
    return t;
}
constexpr std::array<std::uint8_t, 256> kCharClass = makeCharClasses();

std::uint8_t charClass(char c) { return kCharClass[static_cast<unsigned char>(c)]; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal word already matched as "-?[0-9]*(\.[0-9]+)?". Too large a magnitude gives an
// infinity, too small a zero, both with the word's sign.
double wordToDouble(std::string_view word) {
    double d = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), d);
    (void)end;
    // from_chars leaves d as it was on out_of_range, so the word decides: a nonzero digit before
    // the point means overflow (a 1 then 400 zeros gives infinity), else underflow (0. then 399
    // zeros and a 1 gives zero).
    if (ec == std::errc::result_out_of_range) {
        bool negative = word.front() == '-';
        bool large = false;
        for (char c : word) {
            if (c == '.') break;
            if (c >= '1' && c <= '9') large = true;
        }
        d = large ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) d = -d;
    }
    return d;
}

}  // namespace

Value RelaxedJson::parse(std::string_view text) {
    RelaxedJson reader(text);
    // A UTF-8 byte order mark before the value is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") reader.pos_ = 3;
    reader.skipSpace();
    if (reader.atEnd()) reader.fail("Unexpected end of file. Expected a value");
    Value value = reader.readValue(0);
    reader.skipSpace();
    if (!reader.atEnd()) {
        // symbolAtCursor reads the offending token and may move line_ past newlines in a quoted
        // string, so the line is taken first and names where the token starts.
        int line = reader.line_;
        reader.failAt("Expected the end of the document but got '" + reader.symbolAtCursor() + "' instead.", line);
    }
    return value;
}

Value RelaxedJson::readValue(int depth) {
    // Callers have skipped space and comments and checked atEnd, so pos_ is on a value's first
    // byte; any byte not handled below starts a non-empty word, which lets wordValue read word[0].
    char c = text_[pos_];
    switch (c) {
        case '{': return readObject(depth + 1);
        case '[': return readArray(depth + 1);
        case '"':
        case '\'': return Value(std::string(readQuoted()));
        case '}':
        case ']':
        case ':':
        case ',': fail(std::string("Expected a value but got '") + c + "' instead.");
        default: return wordValue(readWord());
    }
}

Value RelaxedJson::readObject(int depth) {
    // parse starts at depth 0 and each object or array opens one deeper, so kMaxDepth nested
    // containers are accepted and one more fails; readArray keeps the same rule.
    if (depth > kMaxDepth) fail("Nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    ++pos_;  // '{'
    auto object = std::make_shared<core::DynamicObject>();
    std::string keyStore;
    for (;;) {
        skipSpaceAndCommas();
        if (atEnd()) fail("Unexpected end of file. Expected '}'");
        char c = text_[pos_];
        if (c == '}') {
            ++pos_;
            return Value(std::move(object));
        }
        std::string_view key;
        if (c == '"' || c == '\'') {
            key = readQuoted();
            // Only a key that had an escape points into scratch_; swapping hands that buffer to
            // keyStore without copying, and the next escaped read reassigns scratch_ whole.
            if (key.data() == scratch_.data()) {
                keyStore.swap(scratch_);  // reading the value may reuse scratch_
                key = keyStore;
            }
        } else if (charClass(c) == kStructural) {
            fail(std::string("Expected a key or '}' but got '") + c + "' instead.");
        } else {
            // A bare key is taken as written: in {1: x} the key is the text 1, not a number.
            key = readWord();
        }
        skipSpace();
        if (atEnd()) fail("Unexpected end of file. Expected '}'");
        if (text_[pos_] != ':') {
            // The line is taken before symbolAtCursor, for the same reason as in parse.
            int line = line_;
            failAt("Expected ':' but got '" + symbolAtCursor() + "' instead.", line);
        }
        ++pos_;
        skipSpace();
        if (atEnd()) fail("Unexpected end of file. Expected '}'");
        object->set(key, readValue(depth));
    }
}

Value RelaxedJson::readArray(int depth) {
    if (depth > kMaxDepth) fail("Nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    ++pos_;  // '['
    std::vector<Value> items;
    for (;;) {
        skipSpaceAndCommas();
        if (atEnd()) fail("Unexpected end of file. Expected ']'");
        char c = text_[pos_];
        if (c == ']') {
            ++pos_;
            return Value::array(std::move(items));
        }
        // Commas are skipped above and ']' closes, while '{' and '[' open nested values, so only
        // '}' and ':' are left to reject here.
        if (c == '}' || c == ':') fail(std::string("Expected a value or ']' but got '") + c + "' instead.");
        items.push_back(readValue(depth));
    }
}

std::string_view RelaxedJson::readQuoted() {
    const char quote = text_[pos_];
    const int startLine = line_;
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    // Only the quote that opened the string closes it, so 'say "hi"' needs no escapes; raw
    // newlines are kept and counted in line_.
    std::size_t start = ++pos_;
    std::size_t i = start;
    // Fast path: no escape, the text is a view into the document.
    for (; i < size; ++i) {
        char c = data[i];
        if (c == quote) {
            pos_ = i + 1;
            return text_.substr(start, i - start);
        }
        if (c == '\\') break;
        if (c == '\n') ++line_;
    }
    // At the first backslash the text before it is copied to scratch_ and the rest is built byte
    // by byte; the view returned lasts only until the next escaped read.
    scratch_.assign(data + start, i - start);
    pos_ = i;
    while (pos_ < size) {
        char c = data[pos_];
        if (c == quote) {
            ++pos_;
            return scratch_;
        }
        if (c == '\\') {
            appendEscape();
            continue;
        }
        if (c == '\n') ++line_;
        scratch_ += c;
        ++pos_;
    }
    // Also reached when an escape is cut by the end of the document; the message names the line
    // where the string opened.
    failAt("Unterminated string", startLine);
}

void RelaxedJson::appendEscape() {
    ++pos_;  // '\'
    if (atEnd()) return;  // the caller reports the unterminated string
    char c = text_[pos_++];
    switch (c) {
        case '"':
        case '\'':
        case '\\':
        case '/': scratch_ += c; return;
        case 'b': scratch_ += '\b'; return;
        case 'f': scratch_ += '\f'; return;
        case 'n': scratch_ += '\n'; return;
        case 'r': scratch_ += '\r'; return;
        case 't': scratch_ += '\t'; return;
        case 'u': {
            std::uint32_t cp = readHex4();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (text_.substr(pos_, 2) == "\\u") {
                    std::size_t save = pos_;
                    pos_ += 2;
                    std::uint32_t low = readHex4();
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        core::Utf8Text::append(scratch_, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                        return;
                    }
                    pos_ = save;  // the next escape stands on its own
                }
                cp = 0xFFFD;
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = 0xFFFD;
            }
            core::Utf8Text::append(scratch_, cp);
            return;
        }
        default: {
            // The whole character after the backslash, which may take more than one byte.
            std::size_t end = pos_ - 1;
            core::Utf8Text::nextLenient(text_, end);
            const std::string_view character = text_.substr(pos_ - 1, end - (pos_ - 1));
            fail("Invalid escape sequence '\\" + core::Utf8Text::shownInMessage(character) + "'");
        }
    }
}

unsigned RelaxedJson::readHex4() {
    unsigned value = 0;
    for (int k = 0; k < 4; ++k) {
        // Past the end c is a zero byte, not a hex digit, so an escape cut short fails instead of
        // reading beyond the text.
        char c = pos_ < text_.size() ? text_[pos_] : '\0';
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else fail("Invalid \\u escape: expected four hexadecimal digits");
        value = value * 16 + digit;
        ++pos_;
    }
    return value;
}

std::string_view RelaxedJson::readWord() {
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t start = pos_;
    std::size_t i = pos_;
    for (; i < size; ++i) {
        char c = data[i];
        if (charClass(c) != 0) break;
        if (c == '/' && i + 1 < size && (data[i + 1] == '/' || data[i + 1] == '*')) break;
    }
    pos_ = i;
    return text_.substr(start, i - start);
}

Value RelaxedJson::wordValue(std::string_view word) {
    const std::size_t n = word.size();
    // Keywords match exactly and by case: True or nulls become Strings.
    switch (word[0]) {
        case 't':
            if (word == "true") return Value(true);
            break;
        case 'f':
            if (word == "false") return Value(false);
            break;
        case 'n':
            if (word == "null") return Value();
            break;
        default: break;
    }
    std::size_t i = word[0] == '-' ? 1 : 0;
    const std::size_t intStart = i;
    while (i < n && isDigit(word[i])) ++i;
    const std::size_t intDigits = i - intStart;
    if (i == n) {
        if (intDigits == 0) return Value(std::string(word));  // "-"
        // Leading zeros are dropped down to the last digit, so at most ten digits are summed and
        // int64 cannot overflow: 007 gives Int 7, -2147483648 an Int, 2147483648 a Float.
        std::size_t first = intStart;
        while (first + 1 < n && word[first] == '0') ++first;  // leading zeros
        if (n - first <= 10) {
            std::int64_t magnitude = 0;
            for (std::size_t k = first; k < n; ++k) magnitude = magnitude * 10 + (word[k] - '0');
            std::int64_t value = intStart ? -magnitude : magnitude;
            if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
                return Value(static_cast<int>(value));
        }
        return Value(wordToDouble(word));  // beyond the 32-bit range: kept as a Float, not wrapped
    }
    // A fraction needs digits after the point and nothing after them: 1.5, .5 and -.5 give Floats,
    // while 1., 1.2.3 and 1e5 stay Strings.
    if (word[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && isDigit(word[j])) ++j;
        if (j == n && j > i + 1) return Value(wordToDouble(word));
    }
    return Value(std::string(word));
}

void RelaxedJson::skipSpace() {
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    while (pos_ < size) {
        char c = data[pos_];
        if (charClass(c) == kSpace) {
            if (c == '\n') ++line_;
            ++pos_;
        } else if (c == '/' && pos_ + 1 < size && data[pos_ + 1] == '/') {
            // A line comment stops before its newline, which the space branch then counts.
            pos_ += 2;
            while (pos_ < size && data[pos_] != '\n') ++pos_;
        } else if (c == '/' && pos_ + 1 < size && data[pos_ + 1] == '*') {
            const int startLine = line_;
            std::size_t i = pos_ + 2;
            for (;; ++i) {
                if (i + 1 >= size) failAt("Unterminated comment", startLine);
                if (data[i] == '\n') ++line_;
                else if (data[i] == '*' && data[i + 1] == '/') break;
            }
            pos_ = i + 2;
        } else {
            return;
        }
    }
}

void RelaxedJson::skipSpaceAndCommas() {
    // Any run of commas and space is skipped, so [1 2] and [,1,,2,] both hold 1 and 2.
    for (;;) {
        skipSpace();
        if (atEnd() || text_[pos_] != ',') return;
        ++pos_;
    }
}

std::string RelaxedJson::symbolAtCursor() {
    // Called only just before failing, after space is skipped: it consumes the whole token, a
    // quoted string or a word, so the message shows it in full.
    char c = text_[pos_];
    if (charClass(c) == kStructural) return std::string(1, c);
    if (c == '"' || c == '\'') return core::Utf8Text::shownInMessage(readQuoted());
    return core::Utf8Text::shownInMessage(readWord());
}

void RelaxedJson::fail(const std::string& text) const { failAt(text, line_); }

void RelaxedJson::failAt(const std::string& text, int line) const {
    throw core::Error(text + " on line " + std::to_string(line));
}

}  // namespace platform::formats
