/*
 * Maps C++ types to and from Value, one specialization per kind of type. to() builds a Value, and
 * from() reads any Value leniently, giving a default instead of throwing. Vectors, optionals and
 * callbacks convert their parts through the specialization of the part's type, so the conversions
 * nest. The Convertible concept lets bindings accept only types with a specialization.
 */
#pragma once
// Conversion between C++ types and Values, used by field, property, method and constructor
// bindings. Reading a Value of another kind uses the lenient conversions of Value.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Callback.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

/// The items of an array, or of a list read by name (ListValue) as they are now; null for
/// anything else.
std::shared_ptr<ValueArray> listItems(const Value& v);

// The primary template is only declared, so ValueConvert of an unlisted type is incomplete and
// Convertible is false for it.
template <class T, class Enable = void>
struct ValueConvert;

template <>
struct ValueConvert<Value> {
    static Value to(const Value& v) { return v; }
    static Value from(const Value& v) { return v; }
};

template <>
struct ValueConvert<bool> {
    static Value to(bool b) { return Value(b); }
    static bool from(const Value& v) { return v.toBool(); }
};

template <class I>
struct ValueConvert<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    // The cast to int is needed because Value's int64 and unsigned constructors are deleted.
    // Reading goes through toInt, so Float 2.9 gives 2 and a text gives 0.
    static Value to(I i) { return Value(static_cast<int>(i)); }
    static I from(const Value& v) { return static_cast<I>(v.toInt()); }
};

template <class F>
struct ValueConvert<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    // Value(float) is deleted, so floats are widened to double first.
    static Value to(F f) { return Value(static_cast<double>(f)); }
    static F from(const Value& v) { return static_cast<F>(v.toFloat()); }
};

template <>
struct ValueConvert<std::string> {
    static Value to(const std::string& s) { return Value(s); }
    // Null gives "" and other kinds give their toText: Int 12 gives "12".
    static std::string from(const Value& v) {
        if (v.isText()) return v.asText();
        if (v.isNull()) return {};
        return v.toText();
    }
};

template <class T>
struct ValueConvert<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Value to(const std::shared_ptr<T>& p) {
        if (!p) return Value();
        return Value(std::static_pointer_cast<Object>(p));
    }
    // A null value or an instance of another class gives a null pointer.
    static std::shared_ptr<T> from(const Value& v) { return v.as<T>(); }
};

template <class T>
struct ValueConvert<std::shared_ptr<T>,
                    std::enable_if_t<std::is_same_v<T, ValueArray> || std::is_same_v<T, DynamicObject> ||
                                     std::is_same_v<T, ByteBuffer> || std::is_same_v<T, Function> ||
                                     std::is_same_v<T, EnumValue>>> {
    static Value to(const std::shared_ptr<T>& p) { return p ? Value(p) : Value(); }
    static std::shared_ptr<T> from(const Value& v) {
        // Only the branch matching T is compiled, so each instantiation has a single return.
        if constexpr (std::is_same_v<T, ValueArray>) return v.isArray() ? v.asArray() : nullptr;
        if constexpr (std::is_same_v<T, DynamicObject>) return v.isObject() ? v.asObject() : nullptr;
        if constexpr (std::is_same_v<T, ByteBuffer>) return v.isBytes() ? v.asBytes() : nullptr;
        if constexpr (std::is_same_v<T, Function>) return v.isFunction() ? v.asFunction() : nullptr;
        if constexpr (std::is_same_v<T, EnumValue>) return v.isEnum() ? v.asEnum() : nullptr;
    }
};

template <class E>
struct ValueConvert<E, std::enable_if_t<std::is_enum_v<E> && EnumTraits<E>::registered>> {
    // The enumerator's numeric value is used as the constructor index.
    static Value to(E e) { return EnumTraits<E>::info().make(static_cast<int>(e)); }
    static E from(const Value& v) {
        // An Int is taken as the index as it stands; every other kind gives E{}.
        if (v.isEnum()) return static_cast<E>(v.asEnum()->index);
        if (v.isInt()) return static_cast<E>(v.asInt());
        return E{};
    }
};

template <class T>
struct ValueConvert<std::vector<T>> {
    static Value to(const std::vector<T>& list) {
        std::vector<Value> items;
        items.reserve(list.size());
        for (const auto& x : list) items.push_back(ValueConvert<T>::to(x));
        return Value::array(std::move(items));
    }
    // A value that is not a list gives an empty vector, and each item converts leniently.
    static std::vector<T> from(const Value& v) {
        std::vector<T> out;
        const std::shared_ptr<ValueArray> items = listItems(v);
        if (!items) return out;
        out.reserve(items->items.size());
        for (const auto& x : items->items) out.push_back(ValueConvert<T>::from(x));
        return out;
    }
};

/// An optional value: null stands for none.
template <class T>
struct ValueConvert<std::optional<T>> {
    static Value to(const std::optional<T>& x) { return x ? ValueConvert<T>::to(*x) : Value(); }
    static std::optional<T> from(const Value& v) {
        // Null is checked first, so an optional<string> read from null is nullopt rather than an
        // empty text.
        if (v.isNull()) return std::nullopt;
        return ValueConvert<T>::from(v);
    }
};


/// A callback: by name it is a function with the callback's identity (null when unset); a
/// function written by name becomes a callback with the function's identity, so it can be found
/// again (for removal) from the same function value; anything else unsets it.
template <class... Args>
struct ValueConvert<Callback<Args...>> {
    static Value to(const Callback<Args...>& callback) {
        if (!callback) return Value();
        // The lambda holds a copy of the callback and discards its result, so calling the Function
        // always returns Null.
        auto body = [callback](std::span<const Value> args) {
            callWith(callback, args, std::index_sequence_for<Args...>());
            return Value();
        };
        // Passing the callback's key keeps its identity, which lets fromFunction turn the Function
        // back into an equal callback.
        return Value(std::make_shared<Function>(std::move(body), callback.key()));
    }
    static Callback<Args...> from(const Value& v) {
        if (!v.isFunction()) return {};
        return fromFunction(v.asFunction());
    }
    static Callback<Args...> fromFunction(const std::shared_ptr<Function>& f) {
        return Callback<Args...>::withKey(
            [f](Args... args) {
                // The trailing Value() keeps the array non-empty when Args is empty, because a
                // zero-length array is ill-formed. The span covers only the real arguments.
                const Value list[] = {ValueConvert<std::decay_t<Args>>::to(args)..., Value()};
                f->call(std::span<const Value>(list, sizeof...(Args)));
            },
            f->key());
    }

private:
    template <std::size_t... I>
    static void callWith(const Callback<Args...>& callback, std::span<const Value> args, std::index_sequence<I...>) {
        // Arguments missing from the call read as null and convert leniently. A callback taking
        // int and string, called with one argument, gets "" as its string.
        callback(ValueConvert<std::decay_t<Args>>::from(I < args.size() ? args[I] : Value())...);
    }
};

/// True when ValueConvert knows T.
template <class T>
concept Convertible = requires(const T& t, const Value& v) {
    { ValueConvert<T>::to(t) } -> std::convertible_to<Value>;
    { ValueConvert<T>::from(v) };
};

}  // namespace platform::core
