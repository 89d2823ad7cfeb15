/*
 * Adds a restart with a new duration and a time-left query to a tween, and registers both by name
 * with the class system.
 */
#include "platform/engine/EngineAlarm.hpp"

#include <algorithm>

PM_REGISTER_CLASS(platform::engine::EngineAlarm, "platform.engine.EngineAlarm", platform::engine::EngineTween) {
    using T = platform::engine::EngineAlarm;
    c.method("reset", &T::reset);
    c.method("remaining", &T::remaining);
}

namespace platform::engine {

void EngineAlarm::reset(double duration) {
    this->duration = duration;
    start();
}

// Clamped so a finished or overrun alarm reports 0: with duration 2 and elapsed time 2.5 the
// result is 0, not -0.5.
double EngineAlarm::remaining() const { return std::max(0.0, duration - elapsedTime()); }

}  // namespace platform::engine
