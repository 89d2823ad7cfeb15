/*
 * Evaluates the script operators on core::Value operands. binary dispatches by operator to helpers
 * for arithmetic, bitwise work and ordering comparison, and handles equality and ranges itself;
 * negate, complement and step serve the unary operators. Int results are computed on uint32_t and
 * converted back, so they wrap modulo 2^32 instead of overflowing. An empty optional tells the
 * caller the operand types do not fit the operator.
 */
#include "platform/script/ScriptOperators.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/script/IntRange.hpp"

namespace platform::script {

using core::Value;

namespace {

// Int arithmetic runs on the unsigned bits so that overflow wraps: 2147483647 + 1 gives
// -2147483648.
std::int32_t wrap(std::uint32_t u) { return static_cast<std::int32_t>(u); }
std::uint32_t bits(std::int32_t i) { return static_cast<std::uint32_t>(i); }

// A number as a 32-bit integer: Ints as they are, Floats truncated and taken modulo 2^32
// (NaN and the infinities give 0).
std::optional<std::int32_t> toInt32(const Value& v) {
    if (v.isInt()) return v.asInt();
    if (!v.isFloat()) return std::nullopt;
    double d = v.asFloat();
    if (!std::isfinite(d)) return 0;
    // Example: -1.5 truncates to -1, fmod keeps -1, adding 2^32 gives 4294967295, which wraps to
    // -1; 4294967297.0 gives 1.
    d = std::fmod(std::trunc(d), 4294967296.0);
    if (d < 0) d += 4294967296.0;
    return wrap(static_cast<std::uint32_t>(d));
}

std::optional<Value> compare(ScriptOp op, const Value& a, const Value& b) {
    // An Int mixed with a Float goes through the double branch. NaN gives order 2, which makes all
    // four comparisons false. Any other pairing of types is not ordered and yields no value.
    int order;  // -1, 0, 1; 2 when unordered (NaN)
    if (a.isInt() && b.isInt()) {
        order = a.asInt() < b.asInt() ? -1 : a.asInt() > b.asInt() ? 1 : 0;
    } else if (a.isNumber() && b.isNumber()) {
        const double x = a.asFloat(), y = b.asFloat();
        order = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;
    } else if (a.isText() && b.isText()) {
        const int c = a.asText().compare(b.asText());
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
        return std::nullopt;
    }
    switch (op) {
        case ScriptOp::Lt: return Value(order == -1);
        case ScriptOp::Gt: return Value(order == 1);
        case ScriptOp::LtEq: return Value(order == -1 || order == 0);
        // GtEq is the remaining case.
        default: return Value(order == 1 || order == 0);
    }
}

std::optional<Value> arithmetic(ScriptOp op, const Value& a, const Value& b) {
    if (!a.isNumber() || !b.isNumber()) return std::nullopt;
    // Division always gives a Float even for two Ints: 6 / 3 gives 2.0 and 7 / 2 gives 3.5.
    if (op == ScriptOp::Div) return Value(a.asFloat() / b.asFloat());
    if (a.isInt() && b.isInt()) {
        const std::int32_t x = a.asInt(), y = b.asInt();
        switch (op) {
            case ScriptOp::Add: return Value(wrap(bits(x) + bits(y)));
            case ScriptOp::Sub: return Value(wrap(bits(x) - bits(y)));
            case ScriptOp::Mul: return Value(wrap(bits(x) * bits(y)));
            default:  // Mod: a zero divisor gives NaN as it does for floats
                if (y == 0) return Value(std::numeric_limits<double>::quiet_NaN());
                // x % -1 is always 0, and INT_MIN % -1 would overflow in C++, so this case is
                // answered directly. Otherwise C++ % keeps the dividend's sign: -7 % 3 is -1.
                if (y == -1) return Value(0);
                return Value(x % y);
        }
    }
    // At least one operand is a Float: both become doubles, and fmod takes the dividend's sign.
    const double x = a.asFloat(), y = b.asFloat();
    switch (op) {
        case ScriptOp::Add: return Value(x + y);
        case ScriptOp::Sub: return Value(x - y);
        case ScriptOp::Mul: return Value(x * y);
        default: return Value(std::fmod(x, y));
    }
}

std::optional<Value> bitwise(ScriptOp op, const Value& a, const Value& b) {
    const auto x = toInt32(a), y = toInt32(b);
    if (!x || !y) return std::nullopt;
    // Only the low five bits of the count are used, so a shift by 33 shifts by 1.
    const unsigned shift = bits(*y) & 31u;
    switch (op) {
        case ScriptOp::Shl: return Value(wrap(bits(*x) << shift));
        // Shr shifts the signed value, while UShr shifts the unsigned bits so zeros come in: -8
        // >>> 28 gives 15.
        case ScriptOp::Shr: return Value(*x >> shift);
        case ScriptOp::UShr: return Value(wrap(bits(*x) >> shift));
        case ScriptOp::BitOr: return Value(*x | *y);
        case ScriptOp::BitAnd: return Value(*x & *y);
        default: return Value(*x ^ *y);
    }
}

}  // namespace

bool ScriptOperators::equals(const Value& a, const Value& b) { return a == b; }

std::optional<Value> ScriptOperators::binary(ScriptOp op, const Value& a, const Value& b) {
    switch (op) {
        case ScriptOp::Add:
            // If either side is text, both are turned to text and joined before any number check
            // is made.
            if (a.isText() || b.isText()) return Value(a.toText() + b.toText());
            return arithmetic(op, a, b);
        case ScriptOp::Sub:
        case ScriptOp::Mul:
        case ScriptOp::Div:
        case ScriptOp::Mod: return arithmetic(op, a, b);
        case ScriptOp::Shl:
        case ScriptOp::Shr:
        case ScriptOp::UShr:
        case ScriptOp::BitOr:
        case ScriptOp::BitAnd:
        case ScriptOp::BitXor: return bitwise(op, a, b);
        case ScriptOp::Eq: return Value(equals(a, b));
        case ScriptOp::NotEq: return Value(!equals(a, b));
        case ScriptOp::Lt:
        case ScriptOp::Gt:
        case ScriptOp::LtEq:
        case ScriptOp::GtEq: return compare(op, a, b);
        case ScriptOp::Range:
            if (!a.isNumber() || !b.isNumber()) return std::nullopt;
            // Both ends go through toInt, so Floats are converted before the IntRange is built.
            return Value(std::make_shared<IntRange>(a.toInt(), b.toInt()));
        default: return std::nullopt;
    }
}

std::optional<Value> ScriptOperators::negate(const Value& v) {
    // Negation also wraps, so -(-2147483648) stays -2147483648.
    if (v.isInt()) return Value(wrap(0u - bits(v.asInt())));
    if (v.isFloat()) return Value(-v.asFloat());
    return std::nullopt;
}

std::optional<Value> ScriptOperators::complement(const Value& v) {
    const auto x = toInt32(v);
    if (!x) return std::nullopt;
    return Value(~*x);
}

std::optional<Value> ScriptOperators::step(const Value& v, int delta) {
    // A null variable stepped by ++ becomes the Int 1, and by -- the Int -1. Otherwise Add
    // applies, so Ints wrap, Floats stay Floats and non-numbers give no value.
    if (v.isNull()) return Value(delta);
    return arithmetic(ScriptOp::Add, v, Value(delta));
}

}  // namespace platform::script
