#pragma once
// An event (`TypedEvent`) read by name: a value on which a level script, or C++ code working by
// name, adds and removes listeners and dispatches. A listener is a function value; its identity
// is the function's, so adding the same function twice changes nothing and removing it finds it,
// and a method read by name equals the C++ binding of that method on the same object.
//
// Members by name: add (listener, once = false, priority = 0), remove (listener), has (listener),
// removeAll (), dispatch (arguments...), cancel (), cancelled (), size.

#include <span>
#include <string>

#include "platform/core/Arguments.hpp"
#include "platform/core/ClassMacro.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace platform::core {

class EventValue : public Object {
    PM_CLASS(EventValue)
public:
    explicit EventValue(std::string name) : name_(std::move(name)) {}

    virtual void add(const Value& listener, bool once = false, int priority = 0) = 0;
    /// True when the listener was there.
    virtual bool remove(const Value& listener) = 0;
    virtual bool has(const Value& listener) const = 0;
    virtual void removeAll() = 0;
    /// Dispatches with the arguments converted to the event's argument types (missing ones null).
    virtual void dispatch(const Arguments& args) = 0;
    virtual void cancel() = 0;
    virtual bool cancelled() const = 0;
    virtual int size() const = 0;

    /// The name the event was read under.
    const std::string& name() const { return name_; }
    std::string toText() const override { return "TypedEvent " + name_; }

protected:
    /// The function of a listener value; error for anything else.
    const std::shared_ptr<Function>& listenerFunction(const Value& listener) const;

private:
    std::string name_;
};

}  // namespace platform::core
