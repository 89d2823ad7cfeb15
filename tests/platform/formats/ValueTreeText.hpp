/*
 * Renders a platform::core::Value as one line of text by recursing through arrays and objects, so
 * that two parsed trees can be compared with a single string equality in a test. Text values and
 * object keys share one escaping helper. Floats are wrapped in f(...), so Int 1 prints as 1 and
 * Float 1 prints as f(1). Any kind the switch does not name prints as its kind name in angle
 * brackets.
 */
#pragma once
// A compact text of a value tree that keeps kinds apart, for comparing parsed trees in tests:
// null, true, 42 (Int), f(1.5) (Float), "text" (with \n \r \t \" \\ escaped), [a,b], {"key":value}.

#include <charconv>
#include <string>

#include "platform/core/DynamicObject.hpp"
#include "platform/core/Value.hpp"

namespace test_support {

// Only the five characters listed are escaped. Other bytes, including other control characters and
// UTF-8 sequences, are copied unchanged, so a tab becomes the two characters \t while a vertical
// tab stays raw.
inline std::string quotedForTree(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

inline std::string treeText(const platform::core::Value& v) {
    using platform::core::Value;
    switch (v.kind()) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Bool: return v.asBool() ? "true" : "false";
        case Value::Kind::Int: return std::to_string(v.asInt());
        case Value::Kind::Float: {
            char buf[32];
            // Plain to_chars writes the shortest text that reads back to the same value, so 1.5
            // gives f(1.5) and 0.1 gives f(0.1). A 32-byte buffer is enough for that form.
            auto end = std::to_chars(buf, buf + sizeof buf, v.asFloat()).ptr;  // shortest round trip
            return "f(" + std::string(buf, end) + ")";
        }
        case Value::Kind::Text: return quotedForTree(v.asText());
        case Value::Kind::Array: {
            std::string out = "[";
            const auto& items = v.asArray()->items;
            // A comma goes before every item except the first, so an empty array gives [] and a
            // single item gives [x], with no trailing comma.
            for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + treeText(items[i]);
            return out + "]";
        }
        case Value::Kind::Object: {
            std::string out = "{";
            bool first = true;
            // Fields appear in the order fields() yields them, so two objects print alike only if
            // their fields come out in the same order.
            for (const auto& [key, field] : v.asObject()->fields()) {
                out += (first ? "" : ",") + quotedForTree(key) + ":" + treeText(field);
                first = false;
            }
            return out + "}";
        }
        default: return std::string("<") + platform::core::kindName(v.kind()) + ">";
    }
}

}  // namespace test_support
