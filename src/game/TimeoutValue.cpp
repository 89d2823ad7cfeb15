/*
 * Holds one TimeStamp reading and one boolean, and registers both fields and a one-argument
 * constructor for scripts.
 */
#include "game/TimeoutValue.hpp"

#include "platform/core/TimeStamp.hpp"

TimeoutValue::TimeoutValue(bool state) : time(platform::core::TimeStamp::now()), state(state) {}

PM_REGISTER_CLASS(TimeoutValue, "TimeoutValue", platform::core::Object) {
    using T = TimeoutValue;
    // Scripts pass the state as the first argument, converted with toBool.
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<T>(a[0].toBool()); });
    c.field("time", &T::time);
    c.field("state", &T::state);
}
