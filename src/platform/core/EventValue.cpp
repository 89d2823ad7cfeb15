/*
 * Checks listener values and registers EventValue's members by name; each member forwards to the
 * virtual methods that a concrete binding implements.
 */
#include "platform/core/EventValue.hpp"

#include "platform/core/ClassBuilder.hpp"

namespace platform::core {

const std::shared_ptr<Function>& EventValue::listenerFunction(const Value& listener) const {
    // A value that is not a function raises an error naming the event and the value's kind.
    if (!listener.isFunction())
        throw Error("A listener of " + name_ + " must be a function, not " + kindName(listener.kind()));
    return listener.asFunction();
}

PM_REGISTER_CLASS(platform::core::EventValue, "platform.core.EventValue", platform::core::Object) {
    using T = EventValue;
    c.method("add", [](T& self, const Arguments& a) {
        // Arguments 1 and 2 are optional: once defaults to false and priority to 0, matching the
        // C++ defaults.
        self.add(a[0], a.get<bool>(1, false), a.get<int>(2, 0));
        return Value();
    });
    c.method("remove", [](T& self, const Arguments& a) { return Value(self.remove(a[0])); });
    c.method("has", [](T& self, const Arguments& a) { return Value(self.has(a[0])); });
    c.method("removeAll", &T::removeAll);
    c.method("dispatch", [](T& self, const Arguments& a) {
        self.dispatch(a);
        return Value();
    });
    c.method("cancel", &T::cancel);
    c.method("cancelled", &T::cancelled);
    c.property("size", &T::size);
}

}  // namespace platform::core
