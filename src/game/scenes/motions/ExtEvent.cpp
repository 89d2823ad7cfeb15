/*
 * Registers the event for scripts: it is built from a type plus bubbles and cancelable, both false
 * by default, and exposes UPDATE.
 */
#include "game/scenes/motions/ExtEvent.hpp"

PM_REGISTER_CLASS(scenes::motions::ExtEvent, "scenes.motions.ExtEvent", platform::core::Object) {
    using T = scenes::motions::ExtEvent;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<std::string>(0), a.get<bool>(1, false), a.get<bool>(2, false));
    });
    c.staticField("UPDATE", [] { return platform::core::Value(T::UPDATE); });
}
