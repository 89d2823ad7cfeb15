#pragma once
// Errors of the level-script language that carry a position: syntax errors of the parser and
// the positioned run-time errors of the interpreter. The text names the kind, its detail, the
// line and the character offsets (first and last, counted in characters of the script text).

#include <cstdint>
#include <string>

#include "platform/core/Error.hpp"
#include "platform/core/Value.hpp"

namespace platform::script {

class ScriptError : public core::Error {
public:
    enum class Kind {
        // Syntax errors.
        InvalidCharacter,     // detail: the character code
        UnexpectedToken,      // detail: the token's text, "<eof>" at the end
        UnterminatedString,
        UnterminatedComment,
        TooDeeplyNested,      // expressions nested beyond the parser's limit
        // Run-time errors.
        UnknownVariable,      // detail: the name
        InvalidOperator,      // detail: the operator
        InvalidAccess,        // detail: the field name of a method called on null
        InvalidIterator,      // detail: the iterated value as text
        InvalidOperands,      // detail: the operator and the kinds of its operands
        NotCallable,          // detail: what was called, and the kind of value it held
        StackOverflow,        // calls or evaluation nested beyond the interpreter's limits
    };

    /// line: 1-based line of pmin, or 0 when unknown.
    ScriptError(Kind kind, std::string detail, std::uint32_t pmin, std::uint32_t pmax, int line);

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    std::uint32_t pmin() const { return pmin_; }
    std::uint32_t pmax() const { return pmax_; }
    int line() const { return line_; }

    /// The error as a script's `catch` sees it: an anonymous object with "kind" (the kind's name,
    /// "UnknownVariable"), "detail" (text, empty for none), "pmin" and "pmax" (Int character
    /// offsets), "line" (Int) and "message" (the whole error text).
    core::Value toValue() const;
    /// The name of a kind as `toValue` gives it: the enumerator's own name.
    static const char* kindName(Kind kind);

    /// "Unknown variable \"foo\" at line 3 (characters 20-22)".
    static std::string describe(Kind kind, const std::string& detail, std::uint32_t pmin, std::uint32_t pmax,
                                int line);

private:
    Kind kind_;
    std::string detail_;
    std::uint32_t pmin_;
    std::uint32_t pmax_;
    int line_;
};

}  // namespace platform::script
