/*
 * Registers the motion base and exposes its current point x and y as fields.
 */
#include "platform/engine/EngineMotion.hpp"

PM_REGISTER_CLASS(platform::engine::EngineMotion, "platform.engine.EngineMotion", platform::engine::EngineTween) {
    using T = platform::engine::EngineMotion;
    c.field("x", &T::x);
    c.field("y", &T::y);
}
