#pragma once
// Base of the motion tweens: a tween that moves a point. Followers read the current `x`, `y`.

#include "platform/engine/EngineTween.hpp"

namespace platform::engine {

class EngineMotion : public EngineTween {
    PM_CLASS(EngineMotion)
public:
    explicit EngineMotion(double duration = 0, TweenMode mode = TweenMode::Persist, Listener complete = {},
                          EaseFunction ease = nullptr)
        : EngineTween(duration, mode, std::move(complete), ease) {}

    // The current point; the next step overwrites it.
    double x = 0;
    double y = 0;
};

}  // namespace platform::engine
