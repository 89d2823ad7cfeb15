#pragma once
// The EventValue of one TypedEvent<Args...>: finds the event through its owner at every use, so
// a value kept by a script after its owner went away raises an error instead of touching freed
// memory. Listener arguments and dispatch arguments are converted with ValueConvert.

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/EventValue.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/OwnerRef.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/core/ValueConvert.hpp"

namespace platform::core {

template <class... Args>
class EventBinding final : public EventValue {
public:
    using Event = TypedEvent<Args...>;
    /// Finds the event on the owner (null when the event no longer exists); the owner is null
    /// for a static.
    using Locate = std::function<Event*(Object* owner)>;

    EventBinding(std::string name, OwnerRef owner, Locate locate)
        : EventValue(std::move(name)), owner_(owner), locate_(std::move(locate)) {}
    /// An event that lives for the whole run (a static).
    EventBinding(std::string name, Event& event)
        : EventValue(std::move(name)), locate_([&event](Object*) { return &event; }) {}

    /// The listener as a callback with the identity of its function.
    static typename Event::Listener callback(const std::shared_ptr<Function>& f) {
        return ValueConvert<typename Event::Listener>::fromFunction(f);
    }

    void add(const Value& listener, bool once, int priority) override {
        auto listenerCallback = callback(listenerFunction(listener));
        with([&](Event& e) { e.add(std::move(listenerCallback), once, priority); });
    }
    bool remove(const Value& listener) override {
        auto listenerCallback = callback(listenerFunction(listener));
        bool removed = false;
        with([&](Event& e) { removed = e.remove(listenerCallback); });
        return removed;
    }
    bool has(const Value& listener) const override {
        if (!listener.isFunction()) return false;
        auto listenerCallback = callback(listener.asFunction());
        bool found = false;
        with([&](Event& e) { found = e.has(listenerCallback); });
        return found;
    }
    void removeAll() override {
        with([](Event& e) { e.removeAll(); });
    }
    void dispatch(const Arguments& args) override {
        with([&](Event& e) { dispatchWith(e, args, std::index_sequence_for<Args...>()); });
    }
    void cancel() override {
        with([](Event& e) { e.cancel(); });
    }
    bool cancelled() const override {
        bool flag = false;
        with([&](Event& e) { flag = e.cancelled(); });
        return flag;
    }
    int size() const override {
        int count = 0;
        with([&](Event& e) { count = static_cast<int>(e.size()); });
        return count;
    }

private:
    template <std::size_t... I>
    static void dispatchWith(Event& e, const Arguments& args, std::index_sequence<I...>) {
        // The converted arguments live until the dispatch ends (listeners take references).
        std::tuple<std::decay_t<Args>...> values{ValueConvert<std::decay_t<Args>>::from(args[I])...};
        e.dispatch(std::get<I>(values)...);
    }

    template <class F>
    void with(F&& f) const {
        std::shared_ptr<Object> keep;
        Event* event = locate_(owner_.lock(keep, "Event " + name()));
        if (!event) throw Error("Event " + name() + " no longer exists");
        f(*event);
    }

    OwnerRef owner_;
    Locate locate_;
};

/// EventBinding<Args...> of a TypedEvent<Args...>.
template <class E>
struct EventBindingFor;
template <class... Args>
struct EventBindingFor<TypedEvent<Args...>> {
    using type = EventBinding<Args...>;
};

}  // namespace platform::core
