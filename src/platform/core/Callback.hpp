#pragma once
// A callable with an identity (see CallbackKey): used by TypedEvent listeners and deferred calls,
// which must find a callback again to remove it or to avoid queueing it twice.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/CallbackKey.hpp"

namespace platform::core {

template <class... Args>
class Callback {
public:
    Callback() = default;

    /// Wraps any callable; the callback is equal only to its own copies.
    template <class F>
        requires std::is_invocable_v<F&, Args...> && (!std::is_same_v<std::decay_t<F>, Callback>)
    Callback(F f) : fn_(std::move(f)), key_(CallbackKey::unique()) {}

    /// A plain function, identified by its address.
    Callback(void (*f)(Args...)) : fn_(f), key_(CallbackKey::function(f)) {}

    /// A method bound to a raw object pointer, identified by object and method.
    template <class T, class R>
    static Callback bind(T* object, R (T::*method)(Args...)) {
        Callback c;
        c.fn_ = [object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); };
        c.key_ = CallbackKey::member(static_cast<const void*>(object), method);
        return c;
    }

    /// Any callable with an explicit identity (for callables built from script functions).
    template <class F>
    static Callback withKey(F f, CallbackKey key) {
        Callback c;
        c.fn_ = std::move(f);
        c.key_ = key;
        return c;
    }

    void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const CallbackKey& key() const { return key_; }

    friend bool operator==(const Callback& a, const Callback& b) { return a.key_ == b.key_; }

private:
    std::function<void(Args...)> fn_;
    CallbackKey key_;
};

}  // namespace platform::core
