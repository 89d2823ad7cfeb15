#pragma once
// One node of a parsed level script. Every node records the byte offsets of its first and last
// character in the script text. What a node holds depends on its kind:
//
//   Constant        value
//   Identifier      name
//   Var             name, children[0] = initial value or null
//   Parenthesis     children[0]
//   Block           children = the expressions
//   Field           children[0] = object, name = field name
//   Binary          op (opText when unknown), children[0] = left, children[1] = right
//   Unary           op, prefix, children[0] = operand
//   Call            children[0] = callee, children[1..] = arguments
//   If              children[0] = condition, [1] = then-part, [2] = else-part or null
//   While           children[0] = condition, [1] = body
//   For             name = loop variable, children[0] = iterated value, [1] = body
//   Break, Continue nothing
//   Return          children[0] = value or null
//   Function        name (may be empty), params, children[0] = body
//   ArrayLiteral    children = the elements
//   Comprehension   children[0] = the loop whose Yield leaves give the elements
//   Yield           children[0] = the value a comprehension round adds
//   Index           children[0] = array, [1] = index
//   New             name = full dotted class name, children = arguments
//   Throw           children[0] = value
//   Try             children[0] = body, name = catch variable, children[1] = handler
//   ObjectLiteral   fieldNames, children = the field values in the same order
//   Ternary         children[0] = condition, [1] = when true, [2] = when false
//   Switch          children[0] = subject, cases, children[1] = default body or null

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.hpp"

namespace platform::script {

enum class ScriptOp : std::uint8_t {
    Unknown,
    // Binary, by priority group.
    Mod,
    Mul, Div,
    Add, Sub,
    Shl, Shr, UShr,
    BitOr, BitAnd, BitXor,
    Eq, NotEq, Gt, Lt, GtEq, LtEq,
    Range,
    And,
    Or,
    Assign, AssignAdd, AssignSub, AssignMul, AssignDiv, AssignMod, AssignShl, AssignShr, AssignUShr,
    AssignBitOr, AssignBitAnd, AssignBitXor,
    // Unary.
    Not, Neg, BitNot, Increment, Decrement,
};

struct ScriptNode;
using ScriptNodePtr = std::unique_ptr<ScriptNode>;

struct ScriptParam {
    std::string name;
    const std::string* symbol = nullptr;  // see ScriptNode::symbol
    bool optional = false;
};

struct ScriptCase {
    std::vector<ScriptNodePtr> values;
    ScriptNodePtr body;
};

struct ScriptNode {
    enum class Kind : std::uint8_t {
        Constant, Identifier, Var, Parenthesis, Block, Field, Binary, Unary, Call, If, While, For,
        Break, Continue, Return, Function, ArrayLiteral, Comprehension, Yield, Index, New, Throw,
        Try, ObjectLiteral, Ternary, Switch
    };

    ScriptNode(Kind kind, std::uint32_t pmin, std::uint32_t pmax) : kind(kind), pmin(pmin), pmax(pmax) {}

    Kind kind;
    ScriptOp op = ScriptOp::Unknown;
    bool prefix = false;
    std::uint32_t pmin;
    std::uint32_t pmax;
    std::string name;
    // For names of variables (Identifier, Var, For, Function, Try, New): the name as kept once by its
    // tree, so that equal names of one tree share one address.
    const std::string* symbol = nullptr;
    std::string opText;  // operator as written (Binary and Unary)
    core::Value value;
    std::vector<ScriptNodePtr> children;
    std::vector<ScriptParam> params;
    std::vector<std::string> fieldNames;
    std::vector<ScriptCase> cases;

    const ScriptNode* child(std::size_t i) const { return i < children.size() ? children[i].get() : nullptr; }

    /// Priority group of a binary operator, tightest first (0: "%" ... 9: assignments);
    /// -1 for an operator that does not exist.
    static int priority(ScriptOp op);
    static bool isAssignment(ScriptOp op) { return op >= ScriptOp::Assign && op <= ScriptOp::AssignBitXor; }
    /// The operator of a compound assignment ("+=" gives Add), Unknown for any other.
    static ScriptOp assignedOperator(ScriptOp op);
    /// The binary operator written as text, Unknown when there is none.
    static ScriptOp binaryOperator(const std::string& text);
    /// The prefix operator written as text ("!", "-", "~", "++", "--"), Unknown otherwise.
    static ScriptOp prefixOperator(const std::string& text);
};

}  // namespace platform::script
