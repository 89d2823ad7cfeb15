#pragma once
// The operators of the level-script language on values. Int and Float stay distinct: "+", "-",
// "*" and "%" on two Ints give an Int (wrapping at 32 bits), "/" always gives a Float, the
// bitwise operators work on 32-bit integers. An empty result means the operator does not apply
// to those operands; the interpreter reports that with the expression's position.

#include <optional>

#include "platform/core/Value.hpp"
#include "platform/script/ScriptNode.hpp"

namespace platform::script {

class ScriptOperators {
public:
    /// A condition holds only when its value is the Boolean true.
    static bool isTrue(const core::Value& v) { return v.isBool() && v.asBool(); }
    /// null equals only null; numbers by value (1 == 1.0); texts by their characters; Booleans by
    /// value; anything else only when it is the same object.
    static bool equals(const core::Value& a, const core::Value& b);

    /// Arithmetic, bitwise, comparison, equality and range operators ("&&", "||" and the
    /// assignments are evaluated by the interpreter).
    static std::optional<core::Value> binary(ScriptOp op, const core::Value& a, const core::Value& b);
    /// Prefix "-" and "~".
    static std::optional<core::Value> negate(const core::Value& v);
    static std::optional<core::Value> complement(const core::Value& v);
    /// The value changed by delta for "++" and "--"; null counts as the Int 0.
    static std::optional<core::Value> step(const core::Value& v, int delta);
};

}  // namespace platform::script
