#pragma once
// A timer: a tween without values whose completion callback runs when its time is up.

#include "platform/engine/EngineTween.hpp"

namespace platform::engine {

class EngineAlarm : public EngineTween {
    PM_CLASS(EngineAlarm)
public:
    explicit EngineAlarm(double duration = 0, Listener complete = {}, TweenMode mode = TweenMode::Persist)
        : EngineTween(duration, mode, std::move(complete)) {}

    /// Sets a new duration and starts the alarm again.
    void reset(double duration);
    /// Seconds left until the alarm goes off (0 once it has).
    double remaining() const;
};

}  // namespace platform::engine
