#pragma once
// Whether a Value fits a C++ member type as it is, for members written by name that refuse a
// value of another type instead of converting it leniently (ValueConvert turns a text written to
// an object member into null, and anything written to a Bool into its truthiness).
//
// ValueCheck<M>::accepts(v) is true when v is of M's kind: Bool for bool, Int or a finite Float
// for integers, Int or Float for floating point, a text or null for texts, null or an instance
// of the class for object references, a value of the same enum (or a valid index) for enums, a
// list whose items all fit for vectors, null or a fitting value for optionals, null or a
// function for callbacks. ValueCheck<M>::expected() names the type for error texts. Types this
// header does not know accept every value (their ValueConvert decides).

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Callback.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"
#include "platform/core/ValueConvert.hpp"

namespace platform::core {

template <class T, class Enable = void>
struct ValueCheck {
    static bool accepts(const Value&) { return true; }
    static std::string expected() { return "a value"; }
};

template <>
struct ValueCheck<Value> {
    static bool accepts(const Value&) { return true; }
    static std::string expected() { return "a value"; }
};

template <>
struct ValueCheck<bool> {
    static bool accepts(const Value& v) { return v.isBool(); }
    static std::string expected() { return "a Bool"; }
};

template <class I>
struct ValueCheck<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool accepts(const Value& v) { return v.isInt() || (v.isFloat() && std::isfinite(v.asFloat())); }
    static std::string expected() { return "an Int"; }
};

template <class F>
struct ValueCheck<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool accepts(const Value& v) { return v.isInt() || v.isFloat(); }
    static std::string expected() { return "a number"; }
};

template <>
struct ValueCheck<std::string> {
    static bool accepts(const Value& v) { return v.isText() || v.isNull(); }
    static std::string expected() { return "a String"; }
};

template <class T>
struct ValueCheck<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static bool accepts(const Value& v) { return v.isNull() || v.as<T>() != nullptr; }
    static std::string expected() {
        if constexpr (requires { T::staticClass(); })
            return "an instance of " + T::staticClass().name();
        else
            return "an object";
    }
};

template <>
struct ValueCheck<std::shared_ptr<DynamicObject>> {
    static bool accepts(const Value& v) { return v.isNull() || v.isObject(); }
    static std::string expected() { return "an anonymous object"; }
};

template <>
struct ValueCheck<std::shared_ptr<Function>> {
    static bool accepts(const Value& v) { return v.isNull() || v.isFunction(); }
    static std::string expected() { return "a function"; }
};

template <class E>
struct ValueCheck<E, std::enable_if_t<std::is_enum_v<E> && EnumTraits<E>::registered>> {
    static bool accepts(const Value& v) {
        const EnumInfo& info = EnumTraits<E>::info();
        if (v.isEnum()) return v.asEnum()->type == &info;
        return v.isInt() && v.asInt() >= 0 && static_cast<std::size_t>(v.asInt()) < info.constructors().size();
    }
    static std::string expected() { return "a value of " + EnumTraits<E>::info().name(); }
};

template <class T>
struct ValueCheck<std::vector<T>> {
    static bool accepts(const Value& v) {
        const std::shared_ptr<ValueArray> items = listItems(v);
        if (!items) return false;
        for (const Value& item : items->items)
            if (!ValueCheck<T>::accepts(item)) return false;
        return true;
    }
    static std::string expected() { return "a list of which each item is " + ValueCheck<T>::expected(); }
};

template <class T>
struct ValueCheck<std::optional<T>> {
    static bool accepts(const Value& v) { return v.isNull() || ValueCheck<T>::accepts(v); }
    static std::string expected() { return ValueCheck<T>::expected() + " or null"; }
};

template <class... Args>
struct ValueCheck<Callback<Args...>> {
    static bool accepts(const Value& v) { return v.isNull() || v.isFunction(); }
    static std::string expected() { return "a function or null"; }
};

/// "the String \"abc\"", "an instance of modules.base.GridModule", "null": a value as an error
/// text names it.
std::string describeValueForError(const Value& v);

}  // namespace platform::core
