/*
 * Resolves script field reads and writes. The object's own field or property of the name is used
 * through FieldAccess; only when it lacks that name but has a get_ or set_ method of it is that
 * method called. set writes first and then reads back along the same path.
 */
#include "game/utils/PropInterp.hpp"

#include <string>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Object.hpp"

namespace utils {

using platform::core::FieldAccess;
using platform::core::Value;

namespace {

/// The accessor method of a name ("get_" or "set_" + name) when the object answers only that.
bool onlyAccessor(const Value& object, std::string_view field, const std::string& accessor) {
    // A value that is neither an instance nor a class never uses accessors and goes straight to
    // FieldAccess.
    if (!object.isInstance() && !object.isClass()) return false;
    return !FieldAccess::has(object, field) && FieldAccess::has(object, accessor);
}

}  // namespace

Value PropInterp::getProperty(const Value& object, std::string_view field) {
    if (object.isNull()) return Value();
    const std::string getter = "get_" + std::string(field);
    if (onlyAccessor(object, field, getter)) return FieldAccess::call(object, getter);
    return FieldAccess::get(object, field);
}

void PropInterp::setProperty(const Value& object, std::string_view field, const Value& value) {
    if (object.isNull()) return;
    const std::string setter = "set_" + std::string(field);
    if (onlyAccessor(object, field, setter)) {
        // The setter gets the new value as its single argument.
        const Value args[] = {value};
        FieldAccess::call(object, setter, args);
        return;
    }
    FieldAccess::set(object, field, value);
}

Value PropInterp::get(const Value& object, std::string_view field) { return getProperty(object, field); }

Value PropInterp::set(const Value& object, std::string_view field, const Value& value) {
    if (object.isNull()) return Value();
    setProperty(object, field, value);
    return getProperty(object, field);
}

}  // namespace utils
