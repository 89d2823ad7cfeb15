/*
 * Hashes and compares Values for ObjectKeyMap: texts, numbers, booleans and null by their exact
 * content, and every reference kind by the address of the object it holds. The kind takes part in
 * both the hash and the equality, so an Int and a Float holding the same number are different
 * keys. Float keys go by their bit pattern in both functions, which keeps the hash and the
 * equality consistent.
 */
#include "platform/core/ObjectKeyMap.hpp"

#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform::core {

namespace {

// The object a reference value points at; nullptr for values compared by their content.
const void* identityOf(const Value& v) {
    // Class and EnumType values are already raw pointers; the other reference kinds give the
    // address held by their smart pointer.
    switch (v.kind()) {
        case Value::Kind::Array: return v.asArray().get();
        case Value::Kind::Object: return v.asObject().get();
        case Value::Kind::Bytes: return v.asBytes().get();
        case Value::Kind::Enum: return v.asEnum().get();
        case Value::Kind::Instance: return v.asInstance().get();
        case Value::Kind::Function: return v.asFunction().get();
        case Value::Kind::Class: return v.asClass();
        case Value::Kind::EnumType: return v.asEnumType();
        default: return nullptr;
    }
}

}  // namespace

std::size_t ObjectKeyHash::operator()(const Value& v) const {
    const std::size_t kind = static_cast<std::size_t>(v.kind());
    switch (v.kind()) {
        case Value::Kind::Null: return kind;
        case Value::Kind::Bool: return kind * 31 + (v.asBool() ? 1 : 0);
        case Value::Kind::Int: return kind * 31 + std::hash<std::int32_t>{}(v.asInt());
        case Value::Kind::Float: return kind * 31 + std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(v.asFloat()));
        case Value::Kind::Text: return kind * 31 + std::hash<std::string_view>{}(v.asText());
        default: return kind * 31 + std::hash<const void*>{}(identityOf(v));
    }
}

bool ObjectKeyEqual::operator()(const Value& a, const Value& b) const {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Null: return true;
        case Value::Kind::Bool: return a.asBool() == b.asBool();
        case Value::Kind::Int: return a.asInt() == b.asInt();
        // Same bits: NaN finds itself, 0.0 and -0.0 stay apart (consistent with the hash).
        case Value::Kind::Float:
            return std::bit_cast<std::uint64_t>(a.asFloat()) == std::bit_cast<std::uint64_t>(b.asFloat());
        case Value::Kind::Text: return a.asText() == b.asText();
        // Two references match only when they point at the same object, even if their contents are
        // equal.
        default: return identityOf(a) == identityOf(b);
    }
}

}  // namespace platform::core
