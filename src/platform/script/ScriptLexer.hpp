#pragma once
// Splits a level script into tokens, one at a time, skipping blanks and comments.
// Syntax errors of the characters themselves (invalid characters, unterminated texts and
// comments) are raised as ScriptError. Positions are offsets in characters (code points of the
// UTF-8 text), not bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Value.hpp"
#include "platform/script/ScriptError.hpp"

namespace platform::script {

struct ScriptToken {
    enum class Kind : std::uint8_t {
        Eof, Constant, Identifier, Operator,
        ParenOpen, ParenClose, BraceOpen, BraceClose, BracketOpen, BracketClose,
        Dot, Comma, Semicolon, Question, Colon
    };

    Kind kind = Kind::Eof;
    std::string text;   // identifier, operator, punctuation or the constant as written
    core::Value value;  // constants: Int, Float or text
    std::uint32_t pmin = 0;  // character offsets of the first and last character
    std::uint32_t pmax = 0;

    bool is(Kind k) const { return kind == k; }
    bool isIdentifier(std::string_view name) const { return kind == Kind::Identifier && text == name; }
    bool isOperator(std::string_view op) const { return kind == Kind::Operator && text == op; }
};

class ScriptLexer {
public:
    explicit ScriptLexer(std::string_view text) : text_(text) {}

    ScriptToken next();

    /// 1-based line of a character offset of the text.
    int lineOf(std::uint32_t offset) const;

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    bool hasAhead(std::size_t ahead) const { return pos_ + ahead < text_.size(); }

    void skipBlanksAndComments();
    ScriptToken readNumber();
    ScriptToken readFraction(std::size_t start);
    ScriptToken readText(char quote);
    ScriptToken readOperator();
    ScriptToken make(ScriptToken::Kind kind, std::size_t start, std::size_t end);

    /// The character offset of a byte offset; counts on from the last call when it can.
    std::uint32_t charOffset(std::size_t byte) const;
    /// The character offset of the character whose last byte is at that byte offset.
    std::uint32_t lastCharOffset(std::size_t lastByte) const;

    [[noreturn]] void invalidCharacter(std::size_t at) const;
    [[noreturn]] void fail(ScriptError::Kind kind, std::size_t pmin, std::size_t pmax, std::string detail = {}) const;

    std::string_view text_;
    std::size_t pos_ = 0;
    mutable std::size_t countedBytes_ = 0;
    mutable std::uint32_t countedChars_ = 0;
};

}  // namespace platform::script
