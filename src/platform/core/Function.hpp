/*
 * Wraps a callable that takes a span of Values as a Function with a CallbackKey, a unique one by
 * default, and an optional name. call passes a span straight through, while operator() first turns
 * each C++ argument into a Value.
 */
#pragma once
// A callable dynamic value: native functions, bound methods and script closures.

#include <functional>
#include <span>
#include <string>

#include "platform/core/CallbackKey.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class Function {
public:
    using Body = std::function<Value(std::span<const Value>)>;

    explicit Function(Body body, CallbackKey key = CallbackKey::unique(), std::string name = {})
        : body_(std::move(body)), key_(key), name_(std::move(name)) {}

    Value call(std::span<const Value> args) const { return body_(args); }
    template <class... A>
    Value operator()(A&&... args) const {
        // The extra null Value keeps the array non-empty when there are no arguments; the span
        // covers only the real ones.
        const Value list[] = {Value(std::forward<A>(args))..., Value()};
        return body_(std::span<const Value>(list, sizeof...(A)));
    }

    const CallbackKey& key() const { return key_; }
    const std::string& name() const { return name_; }

private:
    Body body_;
    CallbackKey key_;
    std::string name_;
};

}  // namespace platform::core
