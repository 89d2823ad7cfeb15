/*
 * Maps operator texts from the parser's tokens to ScriptOp values and gives the parser what it
 * needs to know about them: the priority group of each binary operator, the operator behind each
 * compound assignment, and which texts are prefix operators. All functions are stateless static
 * lookups, and Unknown stands for anything outside their tables.
 */
#include "platform/script/ScriptNode.hpp"

#include <string_view>
#include <utility>

namespace platform::script {

// Lower numbers bind more tightly, and the parser rotates an operation into its right operand
// while its own number is not greater. "%" stands alone in group 0, tighter than "*" and "/", and
// the three bitwise operators share group 4. Example: in "a + b * c", b * c stays together because
// 2 > 1.
int ScriptNode::priority(ScriptOp op) {
    switch (op) {
        case ScriptOp::Mod: return 0;
        case ScriptOp::Mul:
        case ScriptOp::Div: return 1;
        case ScriptOp::Add:
        case ScriptOp::Sub: return 2;
        case ScriptOp::Shl:
        case ScriptOp::Shr:
        case ScriptOp::UShr: return 3;
        case ScriptOp::BitOr:
        case ScriptOp::BitAnd:
        case ScriptOp::BitXor: return 4;
        case ScriptOp::Eq:
        case ScriptOp::NotEq:
        case ScriptOp::Gt:
        case ScriptOp::Lt:
        case ScriptOp::GtEq:
        case ScriptOp::LtEq: return 5;
        case ScriptOp::Range: return 6;
        case ScriptOp::And: return 7;
        case ScriptOp::Or: return 8;
        // Assign and every compound assignment share group 9; Unknown and the unary operators give
        // -1.
        default: return isAssignment(op) ? 9 : -1;
    }
}

// Gives the operator the interpreter applies before storing a compound assignment; plain Assign
// and non-assignments give Unknown.
ScriptOp ScriptNode::assignedOperator(ScriptOp op) {
    switch (op) {
        case ScriptOp::AssignAdd: return ScriptOp::Add;
        case ScriptOp::AssignSub: return ScriptOp::Sub;
        case ScriptOp::AssignMul: return ScriptOp::Mul;
        case ScriptOp::AssignDiv: return ScriptOp::Div;
        case ScriptOp::AssignMod: return ScriptOp::Mod;
        case ScriptOp::AssignShl: return ScriptOp::Shl;
        case ScriptOp::AssignShr: return ScriptOp::Shr;
        case ScriptOp::AssignUShr: return ScriptOp::UShr;
        case ScriptOp::AssignBitOr: return ScriptOp::BitOr;
        case ScriptOp::AssignBitAnd: return ScriptOp::BitAnd;
        case ScriptOp::AssignBitXor: return ScriptOp::BitXor;
        default: return ScriptOp::Unknown;
    }
}

// The text must match an entry exactly, so ">>>" is never taken for ">>" and "<=" never for "<".
// The static table is scanned linearly on each call.
ScriptOp ScriptNode::binaryOperator(const std::string& text) {
    static const std::pair<std::string_view, ScriptOp> table[] = {
        {"%", ScriptOp::Mod},        {"*", ScriptOp::Mul},          {"/", ScriptOp::Div},
        {"+", ScriptOp::Add},        {"-", ScriptOp::Sub},          {"<<", ScriptOp::Shl},
        {">>", ScriptOp::Shr},       {">>>", ScriptOp::UShr},       {"|", ScriptOp::BitOr},
        {"&", ScriptOp::BitAnd},     {"^", ScriptOp::BitXor},       {"==", ScriptOp::Eq},
        {"!=", ScriptOp::NotEq},     {">", ScriptOp::Gt},           {"<", ScriptOp::Lt},
        {">=", ScriptOp::GtEq},      {"<=", ScriptOp::LtEq},        {"...", ScriptOp::Range},
        {"&&", ScriptOp::And},       {"||", ScriptOp::Or},          {"=", ScriptOp::Assign},
        {"+=", ScriptOp::AssignAdd}, {"-=", ScriptOp::AssignSub},   {"*=", ScriptOp::AssignMul},
        {"/=", ScriptOp::AssignDiv}, {"%=", ScriptOp::AssignMod},   {"<<=", ScriptOp::AssignShl},
        {">>=", ScriptOp::AssignShr}, {">>>=", ScriptOp::AssignUShr}, {"|=", ScriptOp::AssignBitOr},
        {"&=", ScriptOp::AssignBitAnd}, {"^=", ScriptOp::AssignBitXor},
    };
    for (const auto& [written, op] : table)
        if (written == text) return op;
    return ScriptOp::Unknown;
}

// Also used for postfix "++" and "--"; the Unary node's prefix flag, not the op, tells the two
// uses apart.
ScriptOp ScriptNode::prefixOperator(const std::string& text) {
    if (text == "!") return ScriptOp::Not;
    if (text == "-") return ScriptOp::Neg;
    if (text == "~") return ScriptOp::BitNot;
    if (text == "++") return ScriptOp::Increment;
    if (text == "--") return ScriptOp::Decrement;
    return ScriptOp::Unknown;
}

}  // namespace platform::script
