#pragma once
// Reading, writing and calling members by name, on class instances (registered members),
// anonymous objects (their fields) and classes (static members).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.hpp"

namespace platform::core {

class Object;

class FieldAccess {
public:
    /// The field or property (its getter runs); a method comes back as a callable bound to the
    /// object. Null when the target has no such member.
    static Value get(const Value& target, std::string_view name);
    static bool has(const Value& target, std::string_view name);
    /// Writes a field or property (its setter runs). On an anonymous object the field is
    /// created when absent. Error when a class instance or class has no writable member so named.
    static void set(const Value& target, std::string_view name, const Value& value);
    /// Calls a method (or a field holding a function). Error when there is nothing to call.
    static Value call(const Value& target, std::string_view name, std::span<const Value> args = {});
    /// Instance fields of a class instance (base class first) or the fields of an anonymous object.
    static std::vector<std::string> fields(const Value& target);

    static Value get(Object& target, std::string_view name);
    static void set(Object& target, std::string_view name, const Value& value);
    static Value call(Object& target, std::string_view name, std::span<const Value> args = {});
};

}  // namespace platform::core
