/*
 * Builds the phrase that names a value in an error text. Texts are quoted and cut to their first
 * 40 bytes with "..." after them, instances are named by their class and enum values by value and
 * type. Bool, Int and Float show their kind and text, and other kinds give only their kind name.
 */
#include "platform/core/ValueCheck.hpp"

#include "platform/core/ClassInfo.hpp"

namespace platform::core {

std::string describeValueForError(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Text: {
            std::string text = v.asText();
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            return "the String \"" + text + "\"";
        }
        case Value::Kind::Instance: return "an instance of " + v.asInstance()->classInfo().name();
        case Value::Kind::Enum: return "the value " + v.toText() + " of " + v.asEnum()->type->name();
        case Value::Kind::Bool:
        case Value::Kind::Int:
        case Value::Kind::Float: return std::string("the ") + kindName(v.kind()) + " " + v.toText();
        default: return std::string("a value of kind ") + kindName(v.kind());
    }
}

}  // namespace platform::core
