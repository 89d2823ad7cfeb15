#pragma once
// Reads a level script's text into its expression tree. The whole text is parsed before any of
// it can run; bad input raises a ScriptError (invalid character, unexpected token, unterminated
// text or comment, or nesting deeper than the parser allows), never anything worse.

#include <memory>
#include <string_view>

#include "platform/script/ScriptTree.hpp"

namespace platform::script {

class ScriptParser {
public:
    /// Nesting levels an expression may use: each parenthesis, block, operand of a binary
    /// operation and each ".name", call, index or postfix step after a primary expression
    /// counts one. Deeper input raises the error "Expression nested too deeply".
    static constexpr int maxNesting = 400;

    /// The tree of a whole script: its one expression, or a block of all its top-level
    /// expressions when there are several (an empty script gives an empty block).
    std::shared_ptr<const ScriptTree> parseString(std::string_view text) const;
};

}  // namespace platform::script
