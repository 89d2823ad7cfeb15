/*
 * Turns script text into tokens one at a time. next() skips blanks and comments, then picks a
 * reader by the first character: identifiers, numbers, quoted texts, dots, operators or single
 * punctuation. Scanning moves over byte offsets into text_, but tokens and errors report character
 * offsets. charOffset gets these by counting UTF-8 lead bytes with a forward-moving cache. A
 * number literal carries an Int32 Value when it fits, else a Float.
 */
#include "platform/script/ScriptLexer.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/NumberText.hpp"
#include "platform/core/Utf8Text.hpp"

namespace platform::script {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentifierPart(char c) { return isIdentifierStart(c) || isDigit(c); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isOperatorChar(char c) {
    switch (c) {
        case '+': case '*': case '/': case '-': case '=': case '!': case '>': case '<':
        case '&': case '|': case '^': case '%': case '~': return true;
        default: return false;
    }
}
unsigned hexValue(char c) {
    if (isDigit(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

}  // namespace

int ScriptLexer::lineOf(std::uint32_t offset) const {
    int line = 1;
    std::uint32_t characters = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (core::Utf8Text::isContinuationByte(text_[i])) continue;
        if (characters++ == offset) break;
        if (text_[i] == '\n') ++line;
    }
    return line;
}

std::uint32_t ScriptLexer::charOffset(std::size_t byte) const {
    byte = std::min(byte, text_.size());
    // The cache only moves forward. A request behind it restarts the count from the start, so
    // lexing in order stays linear.
    if (byte < countedBytes_) countedBytes_ = countedChars_ = 0;
    for (; countedBytes_ < byte; ++countedBytes_)
        if (!core::Utf8Text::isContinuationByte(text_[countedBytes_])) ++countedChars_;
    return countedChars_;
}

// Counting up to the byte after lastByte and stepping back one lands on the character holding it,
// even for a continuation byte. For "é" (bytes 0 and 1), lastByte 1 gives charOffset(2) = 1, then
// 0.
std::uint32_t ScriptLexer::lastCharOffset(std::size_t lastByte) const {
    const std::uint32_t end = charOffset(lastByte + 1);
    return end > 0 ? end - 1 : 0;
}

void ScriptLexer::fail(ScriptError::Kind kind, std::size_t pmin, std::size_t pmax, std::string detail) const {
    const std::uint32_t lo = charOffset(pmin);
    throw ScriptError(kind, std::move(detail), lo, std::max(lo, lastCharOffset(pmax)), lineOf(lo));
}

void ScriptLexer::invalidCharacter(std::size_t at) const {
    // The code point of a valid UTF-8 sequence, else the byte itself.
    std::uint32_t code = static_cast<unsigned char>(text_[at]);
    std::size_t last = at;
    std::size_t next = at;
    const char32_t stepped = core::Utf8Text::nextLenient(text_, next);
    // When the step covers more than one byte, the error gives the decoded code point and spans
    // the whole sequence. Otherwise it gives the single byte's value.
    if (next - at > 1) {
        code = stepped;
        last = next - 1;
    }
    fail(ScriptError::Kind::InvalidCharacter, at, last, std::to_string(code));
}

ScriptToken ScriptLexer::make(ScriptToken::Kind kind, std::size_t start, std::size_t end) {
    ScriptToken t;
    t.kind = kind;
    t.text = std::string(text_.substr(start, end - start));
    t.pmin = charOffset(start);
    // An empty range gets the single position at start. Otherwise pmax is the last character's
    // offset, kept at or after pmin.
    t.pmax = end > start ? std::max(t.pmin, lastCharOffset(end - 1)) : t.pmin;
    return t;
}

void ScriptLexer::skipBlanksAndComments() {
    while (!atEnd()) {
        char c = peek();
        if (isBlank(c)) {
            ++pos_;
        } else if (c == '/' && peek(1) == '/') {
            while (!atEnd() && peek() != '\n' && peek() != '\r') ++pos_;
        } else if (c == '/' && peek(1) == '*') {
            const std::size_t start = pos_;
            const std::size_t close = text_.find("*/", pos_ + 2);
            if (close == std::string_view::npos) fail(ScriptError::Kind::UnterminatedComment, start, start);
            pos_ = close + 2;
        } else {
            return;
        }
    }
}

ScriptToken ScriptLexer::next() {
    skipBlanksAndComments();
    if (atEnd()) {
        ScriptToken eof;
        eof.text = "<eof>";
        // The end token's text is "<eof>", and both its positions are the character count of the
        // whole text.
        eof.pmin = eof.pmax = charOffset(text_.size());
        return eof;
    }
    const std::size_t start = pos_;
    const char c = peek();
    using K = ScriptToken::Kind;
    if (isIdentifierStart(c)) {
        while (!atEnd() && isIdentifierPart(peek())) ++pos_;
        return make(K::Identifier, start, pos_);
    }
    if (isDigit(c)) return readNumber();
    if (c == '"' || c == '\'') return readText(c);
    if (c == '.') {
        if (isDigit(peek(1))) {
            ++pos_;
            return readFraction(start);
        }
        if (peek(1) == '.') {
            // Two dots without a third are rejected at the second dot. "..." becomes one Operator
            // token.
            if (peek(2) != '.') invalidCharacter(pos_ + 1);
            pos_ += 3;
            return make(K::Operator, start, pos_);
        }
        ++pos_;
        return make(K::Dot, start, pos_);
    }
    if (isOperatorChar(c)) return readOperator();
    K kind;
    switch (c) {
        case '(': kind = K::ParenOpen; break;
        case ')': kind = K::ParenClose; break;
        case '{': kind = K::BraceOpen; break;
        case '}': kind = K::BraceClose; break;
        case '[': kind = K::BracketOpen; break;
        case ']': kind = K::BracketClose; break;
        case ',': kind = K::Comma; break;
        case ';': kind = K::Semicolon; break;
        case '?': kind = K::Question; break;
        case ':': kind = K::Colon; break;
        // invalidCharacter always ends in a throw from fail(), so kind is set whenever the lines
        // below run.
        default: invalidCharacter(pos_);
    }
    ++pos_;
    return make(kind, start, pos_);
}

ScriptToken ScriptLexer::readNumber() {
    const std::size_t start = pos_;
    if (peek() == '0' && peek(1) == 'x') {
        pos_ += 2;
        // Only a lowercase 'x' starts a hex literal. "0x" with no hex digit after it is reported
        // at the 'x'.
        if (!isHexDigit(peek())) invalidCharacter(start + 1);
        // Exact while it fits 64 bits; beyond that the value only needs to be a large Float.
        std::uint64_t n = 0;
        double large = 0;
        bool exact = true;
        while (!atEnd() && isHexDigit(peek())) {
            const unsigned digit = hexValue(text_[pos_++]);
            // Before another shift would drop bits, accumulation moves to a double. With seventeen
            // 'f' digits, n is 2^64-1 after sixteen, so the seventeenth goes into large.
            if (exact && n > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
                exact = false;
                large = static_cast<double>(n);
            }
            if (exact)
                n = (n << 4) | digit;
            else
                large = large * 16 + digit;
        }
        ScriptToken t = make(ScriptToken::Kind::Constant, start, pos_);
        // Only exact values up to INT32_MAX become Int32. 0x80000000 (2147483648) becomes a Float.
        if (exact && n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            t.value = core::Value(static_cast<std::int32_t>(n));
        else
            t.value = core::Value(exact ? static_cast<double>(n) : large);
        return t;
    }
    std::uint64_t n = 0;
    while (!atEnd() && isDigit(peek())) {
        // Past UINT32_MAX, digits are still consumed but not added. That is enough to know the
        // value exceeds INT32_MAX, and the Float then comes from parsing the whole text.
        if (n <= std::numeric_limits<std::uint32_t>::max()) n = n * 10 + static_cast<unsigned>(text_[pos_] - '0');
        ++pos_;
    }
    if (peek() == '.') {
        if (peek(1) == '.') {
            // "1...5" is an integer and the range operator; two dots are not a token.
            if (peek(2) != '.') invalidCharacter(pos_ + 1);
        } else {
            ++pos_;
            return readFraction(start);
        }
    }
    ScriptToken t = make(ScriptToken::Kind::Constant, start, pos_);
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        t.value = core::Value(static_cast<std::int32_t>(n));
    else
        t.value = core::Value(core::NumberText::parseFloat(t.text));
    return t;
}

// After the point of a number that started at `start`.
ScriptToken ScriptLexer::readFraction(std::size_t start) {
    // A point after the digits starts the next token ("1.5...3" is 1.5, the range operator, 3).
    while (!atEnd() && isDigit(peek())) ++pos_;
    ScriptToken t = make(ScriptToken::Kind::Constant, start, pos_);
    std::string digits = t.text;
    // Pads either side with a zero, so ".5" and "1." parse as "0.5" and "1.0".
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    if (digits.back() == '.') digits.push_back('0');
    t.value = core::Value(core::NumberText::parseFloat(digits));
    return t;
}

ScriptToken ScriptLexer::readText(char quote) {
    const std::size_t start = pos_++;
    std::string value;
    while (true) {
        // A text that ends before its closing quote, even right after a backslash, is reported at
        // the opening quote.
        if (atEnd()) fail(ScriptError::Kind::UnterminatedString, start, start);
        char c = text_[pos_++];
        if (c == quote) break;
        if (c != '\\') {
            value.push_back(c);
            continue;
        }
        if (atEnd()) fail(ScriptError::Kind::UnterminatedString, start, start);
        char e = text_[pos_];
        switch (e) {
            case '"': case '\'': case '\\': value.push_back(e); break;
            case 'n': value.push_back('\n'); break;
            case 'r': value.push_back('\r'); break;
            case 't': value.push_back('\t'); break;
            default: invalidCharacter(pos_);
        }
        ++pos_;
    }
    ScriptToken t = make(ScriptToken::Kind::Constant, start, pos_);
    t.value = core::Value(std::move(value));
    return t;
}

ScriptToken ScriptLexer::readOperator() {
    const std::size_t start = pos_;
    if (peek() == '=') {
        // A leading '=' takes at most one more '=', so "===" lexes as "==" then "=".
        pos_ += peek(1) == '=' ? 2 : 1;
        return make(ScriptToken::Kind::Operator, start, pos_);
    }
    // A run of operator characters that stops after it has taken an "=".
    ++pos_;
    while (!atEnd() && isOperatorChar(peek()) && text_[pos_ - 1] != '=') ++pos_;
    return make(ScriptToken::Kind::Operator, start, pos_);
}

}  // namespace platform::script
